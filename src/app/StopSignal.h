#pragma once
// Ctrl-C and SIGTERM for the long-running commands: the first asks the command to stop at its
// next frame (it then saves and prints its summary, as a closed window would), a second one ends
// the process at once. Installed before any window exists, so SDL keeps its own handler out.

class StopSignal {
public:
    static void Install();
    static bool Requested();
    // Forgets an earlier request (tests run several commands in one process).
    static void Clear();
};
