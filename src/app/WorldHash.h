#pragma once
// A fingerprint of the physics world: every live body's pose and velocity, rounded to 1e-4, in
// scene order. Two runs that end in the same state give the same hash.

#include <cstdint>
#include <string>

class WorldHash {
public:
    static std::uint64_t Compute();
    // 16 hexadecimal digits.
    static std::string ComputeText();
};
