#pragma once
// A TrueType or OpenType font (stb_truetype), rasterised into the shared glyph atlas on demand.
// A character the font lacks comes from its fallback font, and from the CJK system font when
// no fallback has it either (that font is read only on first need); a character no font has is
// drawn as the font's missing-glyph box and logged once.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Resource.h"
#include "engine/ui/GlyphAtlas.h"

namespace Engine {

struct ResourceFile;

class Font final : public Resource {
public:
    ~Font() override;
    const char* TypeName() const override { return "Font"; }

    // The font in `bytes` (the `collectionIndex`-th of a collection); null, logged with `name`,
    // when the bytes are not a font.
    static std::shared_ptr<Font> FromBytes(std::string bytes, std::string name, int collectionIndex = 0);
    static std::shared_ptr<Font> FromFile(const std::string& file, int collectionIndex = 0);
    static std::shared_ptr<Font> Decode(const ResourceFile& file);
    // DejaVu Sans (bold: DejaVu Sans Bold) from the system fonts; null, logged, when absent.
    static std::shared_ptr<Font> Default(bool bold = false);

    const std::string& Name() const { return name; }
    void SetFallback(std::shared_ptr<Font> font) { fallback = std::move(font); }
    bool HasGlyph(char32_t character) const;

    // Pixels above and below the baseline and between baselines at this size.
    float Ascent(int pixelSize) const;
    float Descent(int pixelSize) const;
    float LineHeight(int pixelSize) const;

    // The glyph of a character at a pixel size, rasterised on first use.
    AtlasGlyph Glyph(char32_t character, int pixelSize);

private:
    struct Face;
    Font(std::string name, std::unique_ptr<Face> face);
    AtlasGlyph Rasterise(int glyphIndex, int pixelSize);
    Font* FallbackFor(char32_t character);

    std::string name;
    std::unique_ptr<Face> face;
    std::shared_ptr<Font> fallback;
    std::uint64_t id;
    std::set<char32_t> reportedMissing;
};

}  // namespace Engine
