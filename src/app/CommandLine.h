#pragma once
// The starcut command line: global options (anywhere on the line), then a command and its own
// arguments. Exit codes: 0 done, 1 the command found problems, 2 the command line is wrong.

#include <optional>
#include <string>
#include <vector>

class CommandLine {
public:
    static constexpr int ExitOk = 0;
    static constexpr int ExitProblems = 1;
    static constexpr int ExitUsage = 2;

    std::optional<std::string> dataDir;  // --data-dir DIR: saves and logs
    std::vector<std::string> assetDirs;  // --assets DIR, in the order given; searched first
    bool help = false;                   // --help, -h
    std::string command;                 // "" when none was given
    std::vector<std::string> commandArgs;
    std::string error;                   // set when the line cannot be used

    static CommandLine Parse(const std::vector<std::string>& args);

    // Reads "--name VALUE" or "--name=VALUE" at args[index]: nullopt when args[index] is not that
    // option; "missing" set when the value is absent. Advances index past a separate value.
    struct OptionValue {
        std::string value;
        bool missing = false;
    };
    static std::optional<OptionValue> ReadOption(const std::vector<std::string>& args, std::size_t& index,
                                                 const std::string& name);

    // The general page, and one command's page (none for an unknown command).
    static std::string Usage();
    static std::optional<std::string> CommandUsage(const std::string& command);
};
