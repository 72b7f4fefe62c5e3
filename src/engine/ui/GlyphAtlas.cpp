/*
 * Packs glyph bitmaps left to right on shelves and remembers where each one went, by font id,
 * glyph index and pixel size. Add moves the shelf cursor on, and clears everything through Restart
 * when no shelf is left below.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Engine {

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::GlyphAtlas() : texture(std::make_shared<UiTexture>(Size, Size)) { PaintWhiteBlock(); }

void GlyphAtlas::PaintWhiteBlock() {
    for (int y = 0; y < whiteSize; ++y)
        for (int x = 0; x < whiteSize; ++x) std::fill_n(texture->Pixel(1 + x, 1 + y), 4, std::uint8_t(255));
    shelfX = shelfY = 1;
    // The block covers pixels 1 to 4, so the first glyph starts at x = 6, after a one-pixel gap.
    shelfX += whiteSize + 1;
    shelfHeight = whiteSize;
}

const AtlasGlyph* GlyphAtlas::Find(std::uint64_t fontId, int glyphIndex, int pixelSize) const {
    const auto it = glyphs.find({fontId, glyphIndex, pixelSize});
    return it == glyphs.end() ? nullptr : &it->second;
}

// Pointers that Find returned dangle after this. Zeroing the pixels keeps the gaps between new
// glyphs transparent.
void GlyphAtlas::Restart() {
    glyphs.clear();
    std::fill(texture->Pixel(0, 0), texture->Pixel(0, 0) + std::size_t(Size) * Size * 4, std::uint8_t(0));
    PaintWhiteBlock();
    if (restarts++ == 0) Log::Warning("GlyphAtlas: the glyph atlas is full; it starts over (too many sizes or characters)");
}

AtlasGlyph GlyphAtlas::Add(std::uint64_t fontId, int glyphIndex, int pixelSize, const std::uint8_t* coverage,
                                  int width, int height, AtlasGlyph metrics) {
    // A glyph larger than the atlas is cut to fit.
    const int stride = width;
    // The stride keeps the uncut width, so rows of a cut glyph still start at the right source
    // byte.
    width = std::min(width, Size - 2);
    height = std::min(height, Size - 2);
    // At shelfX 1000 a 30-pixel glyph needs 1031 > 1024, so it opens a new shelf below the tallest
    // glyph of this one.
    if (shelfX + width + 1 > Size) {
        shelfX = 1;
        shelfY += shelfHeight + 1;
        shelfHeight = 0;
    }
    if (shelfY + height + 1 > Size) Restart();

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = texture->Pixel(shelfX + x, shelfY + y);
            p[0] = p[1] = p[2] = 255;
            p[3] = coverage[y * stride + x];
        }
    metrics.size = Vector2(width, height);
    metrics.uvMin = Vector2(shelfX, shelfY) / float(Size);
    metrics.uvMax = Vector2(shelfX + width, shelfY + height) / float(Size);
    shelfX += width + 1;
    shelfHeight = std::max(shelfHeight, height);
    texture->Touch();
    return glyphs[{fontId, glyphIndex, pixelSize}] = metrics;
}

}  // namespace Engine
