#include "engine/render/Texture2D.h"

#include <cassert>
#include <utility>

#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace Engine {

Texture2D::Texture2D(int width, int height, std::vector<std::uint8_t> rgba) : width(width), height(height), rgba(std::move(rgba)) {
    assert(width > 0 && height > 0 && this->rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

void Texture2D::SetPixels(std::vector<std::uint8_t> pixels) {
    assert(pixels.size() == rgba.size());
    rgba = std::move(pixels);
    ++version;
}

std::shared_ptr<Texture2D> Texture2D::Decode(const ResourceFile& file) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.bytes.data()),
                                            static_cast<int>(file.bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Error(file.file + ": not a readable PNG image (" + stbi_failure_reason() + ")");
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return std::make_shared<Texture2D>(w, h, std::move(rgba));
}

}  // namespace Engine
