/*
 * Reads UTC time as ticks, from the system clock or from a pinned value.
 */
#include "engine/platform/WallClock.h"

#include <chrono>
#include <cmath>

namespace Engine {
namespace {

std::optional<std::int64_t>& Fixed() {
    static std::optional<std::int64_t> fixed;
    return fixed;
}

}  // namespace

std::int64_t WallClock::UtcNowTicks() {
    if (Fixed()) return *Fixed();
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // A tick is 100 ns, so one second, 1,000,000,000 ns, becomes 10,000,000 ticks.
    return UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
}

void WallClock::SetFixed(std::optional<std::int64_t> ticks) { Fixed() = ticks; }

void WallClock::Advance(double seconds) {
    // Does nothing unless pinned; 0.5 seconds adds 5,000,000 ticks.
    if (Fixed()) *Fixed() += std::llround(seconds * TicksPerSecond);
}

}  // namespace Engine
