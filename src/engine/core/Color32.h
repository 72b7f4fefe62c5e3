#pragma once
// A colour of four bytes, the per-vertex colour format of meshes.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace Engine {

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Color32&, const Color32&) = default;
};

// Each channel clamped to [0, 1] and rounded to the nearest byte.
inline Color32 ToColor32(const Color& c) {
    const auto byte = [](float channel) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace Engine
