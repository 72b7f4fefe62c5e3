#include "app/Starcut.h"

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
};

constexpr Command commands[] = {
    {"levels", &LevelsCommand::Run, false},
    {"play", &PlayCommand::Run, true},
    {"check", &CheckCommand::Run, false},
    {"services", &ServicesCommand::Run, true},
    {"sounds", &SoundsCommand::Run, false},
};

int RunSaving(const Command& command, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (const auto off = Engine::PlayerPrefs::WhySavesAreOff()) {
        err << "starcut " << command.name << ": saves go nowhere (" << *off << ")\n";
        return CommandLine::ExitProblems;
    }
    const int code = command.run(args, out, err);
    if (const int failed = Engine::PlayerPrefs::FailedSaves(); failed > 0) {
        err << "starcut " << command.name << ": " << failed << " saves failed; see the log\n";
        return code == CommandLine::ExitOk ? CommandLine::ExitProblems : code;
    }
    return code;
}

}  // namespace

int Starcut::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const CommandLine line = CommandLine::Parse(args);
    if (!line.error.empty()) {
        err << "starcut: " << line.error << "\nRun 'starcut --help' for the commands and options.\n";
        return CommandLine::ExitUsage;
    }
    if (line.help) {
        out << CommandLine::Usage();
        return CommandLine::ExitOk;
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
    if (!Startup::Apply(line, err)) return CommandLine::ExitUsage;
    if (command->saves) return RunSaving(*command, line.commandArgs, out, err);
    return command->run(line.commandArgs, out, err);
}
