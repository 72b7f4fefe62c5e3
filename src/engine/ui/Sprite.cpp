#include "engine/ui/Sprite.h"

#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/SpriteAtlas.h"

namespace Engine {

Sprite::Sprite(std::shared_ptr<UiTexture> texture, Rect pixelRect, Vector4 border)
    : texture(std::move(texture)), pixelRect(pixelRect), border(border) {}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<UiTexture> texture, Vector4 border) {
    const Rect whole{0.0f, 0.0f, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return std::make_shared<Sprite>(std::move(texture), whole, border);
}

Vector2 Sprite::Uv(const Vector2& fraction) const {
    const float x = pixelRect.x + pixelRect.width * fraction.x;
    const float y = pixelRect.y + pixelRect.height * (1.0f - fraction.y);
    return {x / texture->Width(), y / texture->Height()};
}

std::shared_ptr<Sprite> Sprite::Decode(const ResourceFile& file) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.bytes.data()),
                                            static_cast<int>(file.bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        Log::Error(file.file + ": not a readable PNG image (" + stbi_failure_reason() + ")");
        return nullptr;
    }
    std::shared_ptr<Sprite> sprite = SpriteAtlas::Shared().Add(pixels, width, height);
    stbi_image_free(pixels);
    return sprite;
}

}  // namespace Engine
