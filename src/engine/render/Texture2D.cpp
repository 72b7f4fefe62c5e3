/*
 * Keeps a picture's pixels in memory with a change counter, by which a GPU copy can tell that it
 * is out of date.
 */
#include "engine/render/Texture2D.h"

#include <cassert>
#include <utility>

#include "engine/core/PngImage.h"

namespace Engine {

Texture2D::Texture2D(int width, int height, std::vector<std::uint8_t> rgba) : width(width), height(height), rgba(std::move(rgba)) {
    // Widening before multiplying keeps the size check from overflowing int.
    assert(width > 0 && height > 0 && this->rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

// The size is fixed at construction, so the new pixels must have the same byte count.
void Texture2D::SetPixels(std::vector<std::uint8_t> pixels) {
    assert(pixels.size() == rgba.size());
    rgba = std::move(pixels);
    ++version;
}

std::shared_ptr<Texture2D> Texture2D::Decode(const ResourceFile& file) {
    std::optional<RgbaImage> image = DecodePng(file);
    if (!image) return nullptr;
    return std::make_shared<Texture2D>(image->width, image->height, std::move(image->pixels));
}

}  // namespace Engine
