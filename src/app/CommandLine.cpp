/*
 * Splits the arguments into global options, a command name and that command's own arguments, and
 * holds the help texts. Parse walks the list once and lets ReadOption recognise options that take
 * a value; it reports trouble through the error member instead of stopping. Usage and CommandUsage
 * build the general and the per-command help, both ending in the same options text.
 */
#include "app/CommandLine.h"

// Gives one of three answers: no value when the argument is not this option, a result marked
// missing when the option is the last argument, and otherwise the option's text. The index is the
// caller's loop counter and moves on when the value is a separate argument.
std::optional<CommandLine::OptionValue> CommandLine::ReadOption(const std::vector<std::string>& args,
                                                                std::size_t& index, const std::string& name) {
    const std::string& arg = args[index];
    if (arg == name) {
        // The index stays put here, so the caller's loop ends normally after reporting the missing
        // value.
        if (index + 1 >= args.size()) return OptionValue{{}, true};
        // The next argument is taken whatever it looks like: "--assets --help" names a folder
        // called "--help" and does not ask for help.
        return OptionValue{args[++index], false};
    }
    // The character after the name must be "=", so "--assets=art" gives "art" while "--assetsart"
    // is not a match. "--assets=" gives an empty value that is not marked missing, which is why
    // Parse tests for both.
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=')
        return OptionValue{arg.substr(name.size() + 1), false};
    return std::nullopt;
}

// Global options are recognised before and after the command. For example, "play --data-dir d
// --levels 3" gives the command "play", the data folder "d" and the command arguments "--levels"
// and "3". Whether the command exists is not decided here: any word that does not look like an
// option is accepted as one.
CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine line;
    // Keeps the first message and drops later ones, so the user is told about the earliest
    // mistake. Parsing goes on after a failure, so a later --help is still noticed.
    const auto fail = [&line](std::string message) {
        if (line.error.empty()) line.error = std::move(message);
    };
    // ReadOption may advance i past a value, so that value is not read again as a command or an
    // argument.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Because this is tested ahead of the command's arguments, "play --help" sets the flag
        // with the command already filled in, and the flag never reaches the command arguments.
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (auto dataDir = ReadOption(args, i, "--data-dir")) {
            // A repeated --data-dir replaces the earlier folder, whereas --assets below collects
            // its folders in the order given.
            if (dataDir->missing || dataDir->value.empty()) fail("--data-dir needs a folder");
            else line.dataDir = dataDir->value;
        } else if (auto assets = ReadOption(args, i, "--assets")) {
            if (assets->missing || assets->value.empty()) fail("--assets needs a folder");
            else line.assetDirs.push_back(assets->value);
        } else if (line.command.empty()) {
            // Options with a leading dash are refused just while no command has been seen;
            // afterwards they go to the command. A lone "-" is too short to count as an option and
            // becomes the command name. After "-x play" the error names "-x" and the command is
            // still "play".
            if (arg.size() > 1 && arg[0] == '-') fail("unknown option " + arg);
            else line.command = arg;
        } else {
            // The command checks its own arguments.
            line.commandArgs.push_back(arg);
        }
    }
    return line;
}

namespace {

// Shared by the general help and every command's help. The exit codes are plain digits in this
// text, so a change to the Exit constants has to be repeated here by hand.
constexpr const char* OptionsHelp =
    "Options:\n"
    "  --data-dir DIR  keep saves and logs in DIR (default: the XDG data and state folders)\n"
    "  --assets DIR    look for assets in DIR before the built-in folders (may be repeated)\n"
    "  --help, -h      show this help\n"
    "\n"
    "Exit codes: 0 done, 1 problems found, 2 wrong command line.\n";

// The synopsis is printed right after "Usage: starcut [OPTIONS] ", so it starts with the command's
// name and indents its own continuation lines. The text ends in a line break; CommandUsage adds
// the blank line that separates it from the options.
struct CommandHelp {
    const char* name;
    const char* synopsis;
    const char* text;
};

// Parse does not consult this table, so adding an entry gives a command its help and nothing more.
// Defaults such as 3 levels or 60 seconds are written out here and again in Usage, so both places
// need the same edit. Adjacent literals are joined without a separator, so each line of text needs
// its own line break.
constexpr CommandHelp commandHelp[] = {
    {"levels", "levels [--table NAME]",
     "Lists the levels of a level table in play order: index, whether the level's template exists,\n"
     "its lighting scene and its template path.\n"
     "\n"
     "  --table NAME  the table under LevelTables/ (default: the game's default table, \"20\")\n"},
    {"check", "check",
     "Reads every level table in every asset folder the way the game does and prints one line per\n"
     "table, or one line per problem naming the table and what is wrong. Exits 1 when there is any\n"
     "problem.\n"},
    {"play", "play [--level I] [--table NAME] [--levels N] [--seed S] [--max-seconds T] [--headless]\n"
             "     [--autoplay] [--record FILE] [--replay FILE] [--windowed | --fullscreen] [--resolution WxH]\n"
             "     [--device-profile NAME] [--screenshot FILE.png] [--frames N] [--show NAME,...]",
     "Plays N levels on the virtual clock without a window and prints one JSON line per level and a\n"
     "summary with the world hash. Progress is saved to the data folder like the game's.\n"
     "\n"
     "  --level I                 start at level I, 0 or more (default: the saved progress)\n"
     "  --table NAME              the level table (default: the A/B test's)\n"
     "  --levels N                levels to play, 1 or more (default 3)\n"
     "  --seed S                  seed of the game's random source, 0 or more (default 1)\n"
     "  --max-seconds T           game seconds before a level is moved on as a timeout (default 60)\n"
     "  --headless                no window (the default without --windowed, --fullscreen or\n"
     "                            --screenshot)\n"
     "  --autoplay                a bot throws, through the same pointer events a mouse feeds\n"
     "  --record FILE             store the run's start and pointer events as JSON lines\n"
     "  --replay FILE             play a recording back (its seed, table, level, counts and saved\n"
     "                            record win); without --data-dir in a new scratch folder\n"
     "  --windowed, --fullscreen  the game in a window on the real clock until it is closed\n"
     "                            (Escape, closing the window or Ctrl-C saves and quits)\n"
     "  --resolution WxH          the window's logical size (default 540x960)\n"
     "  --device-profile NAME     simulate a phone: its size and the safe area its insets leave\n"
     "                            (notch, punch-hole, plain); headless too\n"
     "  --screenshot FILE.png     render offscreen, write the frame after N frames (--frames N,\n"
     "                            default 60) and exit; with --windowed, of the real window\n"
     "  --show NAME,...           open interface screens once the first level is up: level-number,\n"
     "                            level-complete, debug-menu, fps-view, review, interstitial,\n"
     "                            no-connection\n"
     "\n"
     "--frames needs --screenshot, --resolution a window or a screenshot; --headless goes with no\n"
     "window (a screenshot renders offscreen), and --windowed not with --fullscreen.\n"
     "\n"
     "Ctrl-C ends a headless run after the current frame, with the summary, and exit code 1.\n"},
    {"services", "services [--levels N] [--seed S]",
     "Runs the service framework alone through N levels (default 5) on the virtual clock and prints\n"
     "a JSON summary; events go to analytics.jsonl, records to prefs.json.\n"
     "\n"
     "Without --data-dir the session runs in a new scratch folder under the temporary directory\n"
     "(named in the summary and left there), so it never touches your saved progress. With\n"
     "--data-dir DIR the first run on DIR is a first open and later runs are later starts.\n"
     "\n"
     "  --levels N  levels to play, 0 or more (default 5); 0 runs only the start: the first\n"
     "              open or later start, the A/B draw and the SDKs' start-up\n"
     "  --seed S    seed of the session and of the A/B draw (default: a new one each run, as a new\n"
     "              install would draw; the summary tells it)\n"},
    {"sounds", "sounds [--play] [NAME...]",
     "Plays the clips (default: every clip in Sounds/) through the sound manager and prints length,\n"
     "peak and RMS level of the mix. A NAME may carry its extension (Hit.wav).\n"
     "\n"
     "  --play  send them to the sound card in real time instead\n"},
    {"help", "help [COMMAND]", "Shows the general help, or one command's.\n"},
};

}  // namespace

// The options text is wrapped in a string because two plain character pointers cannot be added;
// with the wrap, the sum is a string.
std::string CommandLine::Usage() {
    return "Usage: starcut [OPTIONS] COMMAND [ARGUMENTS]\n"
           "\n"
           "Commands:\n"
           "  levels [--table NAME]  list the levels of a level table (default: the game's default\n"
           "                         table): index, whether the template exists, lighting scene,\n"
           "                         template path\n"
           "  check                  validate every level table in the asset folders; exits 1 and\n"
           "                         prints one line per problem when something is wrong\n"
           "  play [--level I] [--table NAME] [--levels N] [--seed S] [--max-seconds T] [--headless]\n"
           "       [--autoplay] [--record FILE] [--replay FILE]\n"
           "                         play N levels (default 3) on the virtual clock without a window,\n"
           "                         starting at level I (default: the saved progress) of table NAME\n"
           "                         (default: the A/B test's); prints one JSON line per level and a\n"
           "                         summary with the world hash; a level still running after T\n"
           "                         seconds of game time (default 60) counts as a timeout;\n"
           "                         --autoplay lets a bot throw through the pointer events, --record\n"
           "                         stores the run's pointer events, --replay plays a recording\n"
           "                         back; the window, screenshot and --show options: help play\n"
           "  services [--levels N] [--seed S]\n"
           "                         run the service framework alone through N levels (default 5)\n"
           "                         on the virtual clock and print a JSON summary; events go to\n"
           "                         analytics.jsonl, records to prefs.json; without --data-dir in a\n"
           "                         new scratch folder, never in your saved progress\n"
           "  sounds [--play] [NAME...]\n"
           "                         play the clips (default: every clip in Sounds/) through the\n"
           "                         sound manager and print length, peak and RMS level of the mix;\n"
           "                         --play sends them to the sound card in real time instead\n"
           "  help [COMMAND]         this help, or one command's (also: COMMAND --help)\n"
           "\n" +
           std::string(OptionsHelp);
}

// Returns no value for a name the table does not hold, the empty name included, and leaves the
// caller to decide what to show instead.
std::optional<std::string> CommandLine::CommandUsage(const std::string& command) {
    // Names are compared whole and with case, so "Play" or "pla" finds nothing.
    for (const CommandHelp& help : commandHelp)
        if (command == help.name)
            return "Usage: starcut [OPTIONS] " + std::string(help.synopsis) + "\n\n" + help.text + "\n" + OptionsHelp;
    return std::nullopt;
}
