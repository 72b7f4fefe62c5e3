#pragma once
// A PNG file's pixels as 8-bit RGBA rows, for textures and sprites alike.

#include <cstdint>
#include <optional>
#include <vector>

namespace Engine {

struct ResourceFile;

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width × height × 4 bytes, top row first
};

// None, logged with the file and the decoder's reason, when the bytes are not a readable image.
std::optional<RgbaImage> DecodePng(const ResourceFile& file);

}  // namespace Engine
