#pragma once
// A picture for UI images: a rectangle of a UiTexture, with an optional nine-slice border whose
// corners keep their size when the image stretches. Loaded from PNG files, or made in code.
// One sprite pixel is one canvas unit at native size.

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Resource.h"
#include "engine/core/Rect.h"
#include "engine/ui/UiTexture.h"

namespace Engine {

struct ResourceFile;

class Sprite final : public Resource {
public:
    // `pixelRect` is in texture pixels, x from the left and y from the top row.
    Sprite(std::shared_ptr<UiTexture> texture, Rect pixelRect, Vector4 border = Vector4(0.0f));
    const char* TypeName() const override { return "Sprite"; }

    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<UiTexture> texture, Vector4 border = Vector4(0.0f));
    // A PNG file's pixels (on a shared atlas page when small); null (logged with the file and the
    // reason) when it does not decode. A nine-slice border comes from a text file beside it with
    // the same name and the extension ".border": four numbers, left, bottom, right and top, in
    // pixels; a border file that does not fit the picture is logged and ignored.
    static std::shared_ptr<Sprite> Decode(const ResourceFile& file);

    const std::shared_ptr<UiTexture>& Texture() const { return texture; }
    // Where the sprite lies in its texture, in pixels from the top-left.
    const Rect& PixelRect() const { return pixelRect; }
    Vector2 Size() const { return {pixelRect.width, pixelRect.height}; }
    // Left, bottom, right, top, in pixels.
    const Vector4& Border() const { return border; }
    // Texture coordinates of a point given as fractions of the sprite (0, 0 lower-left).
    Vector2 Uv(const Vector2& fraction) const;

private:
    std::shared_ptr<UiTexture> texture;
    Rect pixelRect;
    Vector4 border;
};

}  // namespace Engine
