#pragma once
// One texture that holds every glyph the UI has drawn, rasterised on first use and packed in
// shelves. All fonts share it, so a line that mixes a Latin font with its CJK fallback is one
// draw. When the atlas is full it is cleared and refilled by the glyphs asked for next (texts
// rebuild their meshes every frame, so nothing shows a stale glyph for longer than a frame).
// A small white block in its corner serves plain rectangles, so they batch with text.

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "engine/core/Math.h"
#include "engine/ui/UiTexture.h"

namespace Engine {

struct AtlasGlyph {
    Vector2 uvMin{0.0f}, uvMax{0.0f};  // uvMin at the glyph's top-left
    Vector2 size{0.0f};                // bitmap size in pixels
    Vector2 offset{0.0f};              // from the pen position to the bitmap's top-left, y down
    float advance = 0.0f;              // pixels
};

class GlyphAtlas {
public:
    static constexpr int Size = 1024;

    static GlyphAtlas& Shared();

    const std::shared_ptr<UiTexture>& Texture() const { return texture; }
    // Texture coordinates inside the white block.
    static Vector2 WhiteUv() { return Vector2(whiteSize * 0.5f + 1.0f) / float(Size); }
    // The glyph already in the atlas, or null.
    const AtlasGlyph* Find(std::uint64_t fontId, int glyphIndex, int pixelSize) const;
    // Copies a coverage bitmap (one byte per pixel, row 0 on top) in as white with that alpha.
    AtlasGlyph Add(std::uint64_t fontId, int glyphIndex, int pixelSize, const std::uint8_t* coverage,
                          int width, int height, AtlasGlyph metrics);
    // Times the atlas ran full and started over.
    int Restarts() const { return restarts; }

private:
    static constexpr int whiteSize = 4;

    GlyphAtlas();
    void Restart();
    void PaintWhiteBlock();

    std::shared_ptr<UiTexture> texture;
    std::map<std::tuple<std::uint64_t, int, int>, AtlasGlyph> glyphs;
    int shelfX = 1, shelfY = 1, shelfHeight = 0;  // the white block takes the first place
    int restarts = 0;
};

}  // namespace Engine
