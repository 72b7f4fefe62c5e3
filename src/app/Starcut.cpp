#include "app/Starcut.h"

#include "app/CheckCommand.h"
#include "app/CommandLine.h"
#include "app/LevelsCommand.h"
#include "app/PlayCommand.h"
#include "app/ServicesCommand.h"
#include "app/SoundsCommand.h"
#include "app/Startup.h"

namespace {

struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

constexpr Command commands[] = {
    {"levels", &LevelsCommand::Run},
    {"play", &PlayCommand::Run},
    {"check", &CheckCommand::Run},
    {"services", &ServicesCommand::Run},
    {"sounds", &SoundsCommand::Run},
};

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
    return command->run(line.commandArgs, out, err);
}
