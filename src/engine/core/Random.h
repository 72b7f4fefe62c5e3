#pragma once
// The game's one seeded random source. Main thread only, so that a headless run repeats for a seed.
// Until InitState is called it starts from EntropySeed(), so two installs never draw alike.

#include <cstdint>

#include "engine/core/Math.h"

namespace Engine {

class Random {
public:
    static void InitState(std::uint64_t seed);
    // A seed that differs per process: the operating system's random device, or the time and the
    // process id when there is none.
    static std::uint64_t EntropySeed();

    // Uniform in [0, 1).
    static float Value();
    // Uniform float in [min, max]; the ends are reachable only up to float rounding.
    static float Range(float min, float max);
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    static Vector3 InsideUnitSphere();
    static Vector2 InsideUnitCircle();

    static std::uint64_t NextBits();
};

}  // namespace Engine
