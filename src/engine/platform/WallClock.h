#pragma once
// Calendar time, for the records that keep dates (first open, retention days) and the rules that
// space events in real time. Ticks are 100-nanosecond steps since 0001-01-01 00:00 UTC, the form the
// framework's records store. Tests may pin the clock.

#include <cstdint>
#include <optional>

namespace Engine {

class WallClock {
public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;
    // Ticks at 1970-01-01 00:00 UTC.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    static std::int64_t UtcNowTicks();
    static std::int64_t UnixMicroseconds() { return (UtcNowTicks() - UnixEpochTicks) / 10; }

    // Pins the clock at these ticks (tests); none returns to the system clock.
    static void SetFixed(std::optional<std::int64_t> ticks);
    // Moves a pinned clock on.
    static void Advance(double seconds);
};

}  // namespace Engine
