#pragma once
// The starcut program: parses the command line, sets up the run and dispatches the command.

#include <ostream>
#include <string>
#include <vector>

class Starcut {
public:
    // args without the program name; returns the exit code.
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};
