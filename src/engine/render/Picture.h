#pragma once
// An 8-bit RGBA picture, rows from the top, and its PNG file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4, top row first

    // The pixel at (x, y) counted from the bottom-left, as screen points are; colour in [0, 1].
    Color PixelFromBottom(int x, int y) const;
    // false with the reason in `error` (folder missing, disk full).
    bool WritePng(const std::string& file, std::string& error) const;
};

}  // namespace Engine
