#pragma once
// A colour of four bytes, the per-vertex colour format of meshes.

#include <cstdint>

namespace Engine {

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Color32&, const Color32&) = default;
};

}  // namespace Engine
