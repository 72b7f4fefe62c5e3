#pragma once
// A run of failures of one repeated operation (a save, an appended line): the first failure is worth
// a line a person sees, the ones after it are only counted until the operation works again, which
// then says how many there were. Without this a full disk fills the terminal with one line per try.

#include <cstdint>
#include <utility>

namespace Engine {

class FailureRun {
public:
    // Counts a failure; true for the first one of a run.
    bool Fail() { return length++ == 0; }
    // Ends the run at a success: the failures it had (0 when none were running).
    std::uint64_t Succeed() { return std::exchange(length, 0); }
    void Reset() { length = 0; }

private:
    std::uint64_t length = 0;
};

}  // namespace Engine
