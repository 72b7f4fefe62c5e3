/*
 * Turns an argument list into an exit code by passing through a series of gates: parse errors,
 * help, a missing or unknown command, the data folder, shared start-up, and last the command
 * itself. Help and the errors found before a command is chosen return without opening the data
 * folder or the preferences. A constant table maps command names to functions, with flags that
 * decide whether failed saves count as a failure and whether the run gets a throwaway data folder.
 */
#include "app/Starcut.h"

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/CheckCommand.h"
#include "app/CommandLine.h"
#include "app/LevelsCommand.h"
#include "app/PlayCommand.h"
#include "app/ServicesCommand.h"
#include "app/SoundsCommand.h"
#include "app/Startup.h"
#include "engine/core/PlayerPrefs.h"

namespace {

struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    bool saves;  // its job includes saving: it fails when the saves go nowhere
    // Runs in a new scratch data folder unless --data-dir is given, so it never advances the
    // player's real saves.
    bool scratchDataDir = false;
};

constexpr Command commands[] = {
    {"levels", &LevelsCommand::Run, false},
    {"play", &PlayCommand::Run, true},
    {"check", &CheckCommand::Run, false},
    {"services", &ServicesCommand::Run, true, true},
    {"sounds", &SoundsCommand::Run, false},
};

// Wraps a command marked as saving. If saves are already off, the command does not run at all;
// Startup::Apply can bring that about, so this check has to come after it.
int RunSaving(const Command& command, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (const auto off = Engine::PlayerPrefs::WhySavesAreOff()) {
        err << "starcut " << command.name << ": saves go nowhere (" << *off << ")\n";
        return CommandLine::ExitProblems;
    }
    const int code = command.run(args, out, err);
    if (const int failed = Engine::PlayerPrefs::FailedSaves(); failed > 0) {
        err << "starcut " << command.name << ": " << failed << " saves failed; see the log\n";
        // The command's own failure code wins: ExitUsage with 2 failed saves stays ExitUsage,
        // while ExitOk becomes ExitProblems.
        return code == CommandLine::ExitOk ? CommandLine::ExitProblems : code;
    }
    return code;
}

// A new folder under the temporary directory: starcut-<command>-XXXXXX.
std::optional<std::string> ScratchDataDir(const std::string& command) {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / ("starcut-" + command + "-XXXXXX")).string();
    // mkdtemp fills in the X characters in place and creates the folder, so pattern must be
    // writable and afterwards holds the real path. The error is tested first because a failed
    // lookup leaves an empty path, which would make the pattern relative to the working directory.
    if (error || !::mkdtemp(pattern.data())) return std::nullopt;
    return pattern;
}

}  // namespace

int Starcut::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine line = CommandLine::Parse(args);
    if (!line.error.empty()) {
        err << "starcut: " << line.error << "\nRun 'starcut --help' for the commands and options.\n";
        return CommandLine::ExitUsage;
    }
    // "help COMMAND" and "COMMAND --help" show that command's page.
    const bool helpCommand = line.command == "help";
    if (line.help || helpCommand) {
        if (helpCommand && line.commandArgs.size() > 1) {
            err << "starcut help: unknown argument " << line.commandArgs[1] << " (help takes one command)\n";
            return CommandLine::ExitUsage;
        }
        // `help play` and `play --help` both give the topic "play"; a bare `help` gives an empty
        // topic, which leads to the general usage.
        const std::string topic = helpCommand ? (line.commandArgs.empty() ? "" : line.commandArgs[0]) : line.command;
        if (topic.empty()) {
            out << CommandLine::Usage();
            return CommandLine::ExitOk;
        }
        if (const auto page = CommandLine::CommandUsage(topic)) {
            out << *page;
            return CommandLine::ExitOk;
        }
        err << "starcut: unknown command " << topic << "\nRun 'starcut --help' for the commands and options.\n";
        return CommandLine::ExitUsage;
    }
    if (line.command.empty()) {
        err << "starcut: no command given\n\n" << CommandLine::Usage();
        return CommandLine::ExitUsage;
    }
    const Command* command = nullptr;
    for (const Command& c : commands)
        if (line.command == c.name) command = &c;
    if (!command) {
        err << "starcut: unknown command " << line.command << "\nRun 'starcut --help' for the commands and options.\n";
        return CommandLine::ExitUsage;
    }
    // The table flag covers a command whatever its arguments. For play the choice depends on the
    // arguments, so it is made here.
    const bool scratch = command->scratchDataDir || (command->run == &PlayCommand::Run && PlayCommand::Replays(line.commandArgs));
    if (scratch && !line.dataDir) {
        line.dataDir = ScratchDataDir(command->name);
        if (!line.dataDir) {
            err << "starcut " << command->name << ": cannot make a scratch data folder under "
                << std::filesystem::temp_directory_path().string() << "; give --data-dir\n";
            return CommandLine::ExitProblems;
        }
    }
    // Must follow the scratch step, because Apply reads line.dataDir to redirect the paths before
    // it opens the preferences.
    if (!Startup::Apply(line, err)) return CommandLine::ExitUsage;
    if (command->saves) return RunSaving(*command, line.commandArgs, out, err);
    return command->run(line.commandArgs, out, err);
}
