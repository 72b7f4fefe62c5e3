#pragma once
// `starcut levels [--table NAME]`: the levels of one table in play order, each with its template
// path, its lighting scene and whether the template exists.

#include <ostream>
#include <string>
#include <vector>

class LevelsCommand {
public:
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};
