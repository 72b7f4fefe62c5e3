/*
 * Reads single pixels out of an RGBA picture by bottom-left coordinates and saves the picture as a
 * PNG.
 */
#include "engine/render/Picture.h"

#include <algorithm>

#include <stb/stb_image_write.h>

namespace Engine {

Color Picture::PixelFromBottom(int x, int y) const {
    if (width <= 0 || height <= 0) return {};
    // Points outside the picture take the nearest edge pixel.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // Rows are stored from the top: in a 4 × 3 picture, (1, 0) lies in stored row 2, at byte (2 ×
    // 4 + 1) × 4 = 36.
    const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

bool Picture::WritePng(const std::string& file, std::string& error) const {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "no picture to write";
        return false;
    }
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace Engine
