#pragma once
// A 64-bit xorshift generator (shifts 21, 35, 4): one word of state, a few instructions per value.

#include <cstdint>

namespace Parvo::Statistics {

class Rand64 {
public:
    // Seeded from the clock.
    Rand64();
    // A seed of 0 takes the clock as well: the generator's state must never be zero.
    explicit Rand64(std::uint64_t seed);

    // Advances the state and returns it.
    std::uint64_t Update() {
        x ^= x >> 21;
        x ^= x << 35;
        x ^= x >> 4;
        return x;
    }

    // Uniform in [0, 1): (state − 1) × 2⁻⁶⁴.
    double NextDouble() {
        const double r = static_cast<double>(Update() - 1) * 0x1p-64;
        // For the top 2¹⁰ states the conversion to double rounds up to 2⁶⁴; those values lie
        // below 1, so they get the largest double below 1 rather than leaving the range.
        return r < 1.0 ? r : 0x1.fffffffffffffp-1;
    }

    // min + (step mod (maxExclusive − min)); for an empty range the step is added unreduced.
    std::uint64_t Range(std::uint64_t min, std::uint64_t maxExclusive) {
        const std::uint64_t value = Update();
        const std::uint64_t width = maxExclusive - min;
        return width == 0 ? min + value : min + value % width;
    }

    // 100 000 draws into as many buckets; logs the mean and the number of buckets filled.
    void Test();

    std::uint64_t x = 0;
};

}  // namespace Parvo::Statistics
