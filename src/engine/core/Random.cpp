/*
 * Draws all random numbers from one process-wide generator, so each draw advances the same
 * sequence and a seed repeats only if the draws come in the same number and order. The generator
 * is built on first use from EntropySeed; InitState restarts it in place. Nothing here locks the
 * state.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <random>

#include <unistd.h>

namespace Engine {
namespace {

// xoshiro256**: small state, fast, and good enough for gameplay; seeded through splitmix64.
struct Xoshiro256 {
    std::uint64_t s[4];

    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    // Spreads one 64-bit seed over the four state words, because xoshiro can never leave an
    // all-zero state; seed 0 still gives mixed words.
    void Seed(std::uint64_t seed) {
        for (auto& word : s) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    std::uint64_t Next() {
        const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

Xoshiro256& Generator() {
    static Xoshiro256 generator = [] {
        Xoshiro256 g;
        g.Seed(Random::EntropySeed());
        return g;
    }();
    return generator;
}

}  // namespace

void Random::InitState(std::uint64_t seed) { Generator().Seed(seed); }

std::uint64_t Random::EntropySeed() {
    try {
        std::random_device device;
        // Two 32-bit draws fill the upper and lower halves.
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        // The process id, shifted up 40 bits, separates processes that read the same time.
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) ^
               (static_cast<std::uint64_t>(::getpid()) << 40);
    }
}

std::uint64_t Random::NextBits() { return Generator().Next(); }

float Random::Value() {
    // 24 random bits give every float in [0, 1) on a uniform grid.
    return static_cast<float>(NextBits() >> 40) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened first, since the span of two ints can exceed an int. Range(-2, 3) has span 5, so the
    // remainder 0 to 4 gives -2 to 2.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(NextBits() % span));
}

// Points of the enclosing cube are redrawn until one falls in the sphere, which keeps the density
// even but makes the number of draws vary.
Vector3 Random::InsideUnitSphere() {
    for (;;) {
        const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        const Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace Engine
