#pragma once
// What every run of starcut sets up before its command: the data folder (saves, logs), the log
// file, the preference store, the data-folder lock and the asset folders.

#include <ostream>

class CommandLine;

class Startup {
public:
    // False (with a line on err) when the command line names an asset folder that is not there.
    // A data folder in use by another process turns saves off, with a line on err.
    static bool Apply(const CommandLine& line, std::ostream& err);
};
