/*
 * Seeds the generator and offers a rough check of its uniformity through the log.
 */
#include "parvo/statistics/Rand64.h"

#include <fmt/format.h>

#include <chrono>
#include <vector>

#include "engine/core/Log.h"

namespace Parvo::Statistics {
namespace {

// 100 ns ticks of the wall clock.
std::uint64_t ClockTicks() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(now);
    const auto value = static_cast<std::uint64_t>(ticks.count());
    // Shifts and xors of zero give zero, so a zero state would repeat for ever.
    return value != 0 ? value : 1;
}

}  // namespace

Rand64::Rand64() : x(ClockTicks()) {}

Rand64::Rand64(std::uint64_t seed) : x(seed != 0 ? seed : ClockTicks()) {}

void Rand64::Test() {
    constexpr int count = 100000;
    std::vector<int> buckets(count, 0);
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const double value = NextDouble();
        sum += value;
        // NextDouble stays below 1, so the largest index is 99999. Independent uniform draws would
        // leave about 63 200 buckets filled, a share of 1 − 1/e, and an average near 0.5.
        ++buckets[static_cast<std::size_t>(value * count)];
    }
    int filled = 0;
    for (const int n : buckets) filled += n > 0 ? 1 : 0;
    Engine::Log::Info(fmt::format("Average: {} filled={}", sum / count, filled));
}

}  // namespace Parvo::Statistics
