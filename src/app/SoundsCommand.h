#pragma once
// `starcut sounds [--play] [NAME...]`: plays the named clips (default: every clip in Sounds/)
// through the sound manager, one after another, and prints each one's length and the peak and RMS
// level it was mixed at. Without --play the mix goes to the engine's clocked loopback output and is
// measured; with --play it goes to the default output device, in real time.

#include <ostream>
#include <string>
#include <vector>

class SoundsCommand {
public:
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};
