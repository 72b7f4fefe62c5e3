#pragma once
// `starcut play`: the game itself on the virtual clock, without a window. It runs the real
// start-up (service framework, A/B table choice, saved progress) and the level loop, prints one
// JSON line per level and a closing summary with the world hash.

#include <ostream>
#include <string>
#include <vector>

class PlayCommand {
public:
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    // Whether the arguments replay a recording, which then runs in a scratch data folder unless
    // --data-dir is given: it starts from the recording's saved record, not from the player's.
    static bool Replays(const std::vector<std::string>& args);
};
