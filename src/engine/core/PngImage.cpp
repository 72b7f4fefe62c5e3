/*
 * Decodes a resource's bytes into an RgbaImage through stb_image and copies the result into
 * storage the image owns.
 */
#include "engine/core/PngImage.h"

#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace Engine {

std::optional<RgbaImage> DecodePng(const ResourceFile& file) {
    RgbaImage image;
    int channels = 0;
    // The final 4 makes stb_image expand its output to RGBA; channels receives the file's own
    // count and is not used.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.bytes.data()),
                                            static_cast<int>(file.bytes.size()), &image.width, &image.height,
                                            &channels, 4);
    if (!pixels) {
        Log::Error(file.file + ": not a readable PNG image (" + stbi_failure_reason() + ")");
        return std::nullopt;
    }
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    stbi_image_free(pixels);
    return image;
}

}  // namespace Engine
