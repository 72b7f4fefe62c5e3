/*
 * Makes sprites from textures or PNG files and maps points of a sprite to texture coordinates.
 * Decode reads the picture, lets ReadBorder look for the border beside it, and hands both to the
 * shared atlas, which creates the sprite.
 */
#include "engine/ui/Sprite.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/PngImage.h"
#include "engine/core/Resources.h"
#include "engine/ui/SpriteAtlas.h"

namespace Engine {

Sprite::Sprite(std::shared_ptr<UiTexture> texture, Rect pixelRect, Vector4 border)
    : texture(std::move(texture)), pixelRect(pixelRect), border(border) {}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<UiTexture> texture, Vector4 border) {
    // Measured before the move below empties `texture`.
    const Rect whole{0.0f, 0.0f, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return std::make_shared<Sprite>(std::move(texture), whole, border);
}

Vector2 Sprite::Uv(const Vector2& fraction) const {
    const float x = pixelRect.x + pixelRect.width * fraction.x;
    // Fractions rise from the bottom but pixel rows count down from the top, so y is flipped:
    // fraction 0 gives the sprite's lower edge.
    const float y = pixelRect.y + pixelRect.height * (1.0f - fraction.y);
    return {x / texture->Width(), y / texture->Height()};
}

namespace {

// The border of the sprite file `file` from its ".border" file; none when there is no such file
// or it does not fit a `width` × `height` picture (logged).
Vector4 ReadBorder(const std::string& file, int width, int height) {
    const std::filesystem::path path = std::filesystem::path(file).replace_extension(".border");
    std::error_code error;
    // The error_code overload reports a failed lookup as no file instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) return Vector4(0.0f);
    std::ifstream in(path);
    std::string text(256, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // Trims the buffer to the bytes actually read, at most 256.
    text.resize(std::size_t(in.gcount()));
    std::istringstream numbers(text);
    Vector4 border(0.0f);
    numbers >> border.x >> border.y >> border.z >> border.w;
    std::string rest;
    // All four numbers must parse and no further token may follow. Opposite borders may meet but
    // not overlap: in a picture 10 wide, 4 and 6 fit, 5 and 6 do not.
    const bool fits = numbers && !(numbers >> rest) && border.x >= 0 && border.y >= 0 && border.z >= 0 &&
                      border.w >= 0 && border.x + border.z <= float(width) && border.y + border.w <= float(height);
    if (!fits) {
        Log::Error(path.string() + ": a border needs four numbers (left, bottom, right, top) that fit the " +
                   std::to_string(width) + " x " + std::to_string(height) + " picture; the sprite has none");
        return Vector4(0.0f);
    }
    return border;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Decode(const ResourceFile& file) {
    const std::optional<RgbaImage> image = DecodePng(file);
    if (!image) return nullptr;
    return SpriteAtlas::Shared().Add(image->pixels.data(), image->width, image->height,
                                     ReadBorder(file.file, image->width, image->height));
}

}  // namespace Engine
