#pragma once
// `starcut check`: the content check of every level table, one line per table or problem.

#include <ostream>
#include <string>
#include <vector>

class CheckCommand {
public:
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};
