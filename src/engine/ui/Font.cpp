/*
 * Loads font files with stb_truetype and turns characters into atlas glyphs and pixel metrics.
 * Both file loading and resource decoding end in FromBytes, which yields null instead of a
 * half-built font. A glyph request resolves the character to a glyph index, hands it to a fallback
 * font if the index is 0, then looks in the shared atlas and rasterises only on a miss.
 */
#include "engine/ui/Font.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <vector>

#include <fmt/format.h>
#include <stb_truetype.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace Engine {
namespace {

constexpr const char* dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* dejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* notoSansCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Ids start at 1 and are not reused, so atlas entries left by a destroyed font can't be mistaken
// for a new font's, as they could if keyed by address.
std::uint64_t NextFontId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// The static also remembers a null from a failed load, so the file is tried and the error logged
// only once.
std::shared_ptr<Font> CjkFont() {
    static const std::shared_ptr<Font> cjk = Font::FromFile(notoSansCjk);
    return cjk;
}

}  // namespace

// The stb info points into `bytes`, so the two live together on the heap and `bytes` must not
// change after the font is initialised.
struct Font::Face {
    std::string bytes;
    stbtt_fontinfo info{};
};

Font::Font(std::string name, std::unique_ptr<Face> face) : name(std::move(name)), face(std::move(face)), id(NextFontId()) {}
// Defined here because unique_ptr needs the complete Face to delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::string bytes, std::string name, int collectionIndex) {
    auto face = std::make_unique<Face>();
    // The move comes before data() is taken: a short string's characters can change address when
    // it moves.
    face->bytes = std::move(bytes);
    const auto* data = reinterpret_cast<const unsigned char*>(face->bytes.data());
    // A collection's header keeps its font count in bytes 8 to 11, so shorter input counts as no
    // font and is not parsed.
    const int fonts = face->bytes.size() < 12 ? 0 : stbtt_GetNumberOfFonts(data);
    const int offset = fonts > collectionIndex ? stbtt_GetFontOffsetForIndex(data, collectionIndex) : -1;
    if (offset < 0 || !stbtt_InitFont(&face->info, data, offset)) {
        Log::Error(name + ": not a readable TrueType or OpenType font");
        return nullptr;
    }
    return std::shared_ptr<Font>(new Font(std::move(name), std::move(face)));
}

std::shared_ptr<Font> Font::FromFile(const std::string& file, int collectionIndex) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error(file + ": font file missing or unreadable");
        return nullptr;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return FromBytes(bytes.str(), file, collectionIndex);
}

std::shared_ptr<Font> Font::Decode(const ResourceFile& file) { return FromBytes(file.bytes, file.file); }

// The first call loads both weights, whichever is asked for.
std::shared_ptr<Font> Font::Default(bool bold) {
    static const std::shared_ptr<Font> regular = FromFile(dejaVuSans);
    static const std::shared_ptr<Font> heavy = FromFile(dejaVuSansBold);
    return bold ? heavy : regular;
}

bool Font::HasGlyph(char32_t character) const { return stbtt_FindGlyphIndex(&face->info, int(character)) != 0; }

float Font::Ascent(int pixelSize) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
    // The scale makes ascent minus descent equal pixelSize. With ascent 1900, descent -500 and gap
    // 100, size 24 gives scale 0.01: Ascent 19, Descent 5, LineHeight 25.
    return ascent * stbtt_ScaleForPixelHeight(&face->info, float(pixelSize));
}

float Font::Descent(int pixelSize) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
    // Font files store descent as negative below the baseline; the sign is flipped to return a
    // distance.
    return -descent * stbtt_ScaleForPixelHeight(&face->info, float(pixelSize));
}

float Font::LineHeight(int pixelSize) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
    return (ascent - descent + gap) * stbtt_ScaleForPixelHeight(&face->info, float(pixelSize));
}

Font* Font::FallbackFor(char32_t character) {
    for (Font* f = fallback.get(); f; f = f->fallback.get())
        if (f->HasGlyph(character)) return f;
    if (Font* cjk = CjkFont().get(); cjk && cjk != this && cjk->HasGlyph(character)) return cjk;
    return nullptr;
}

AtlasGlyph Font::Glyph(char32_t character, int pixelSize) {
    int index = stbtt_FindGlyphIndex(&face->info, int(character));
    if (index == 0 && character != U'\0') {
        // The other font has the glyph, so this call goes no deeper, and the glyph is stored under
        // that font's id.
        if (Font* other = FallbackFor(character)) return other->Glyph(character, pixelSize);
        if (reportedMissing.insert(character).second)
            Log::Warning(fmt::format("Font {}: no font has the character U+{:04X}; it is drawn as a box", name,
                                     std::uint32_t(character)));
    }
    // Index 0 reaches this point when no font has the character, so all such characters share one
    // box per size.
    if (const AtlasGlyph* known = GlyphAtlas::Shared().Find(id, index, pixelSize)) return *known;
    return Rasterise(index, pixelSize);
}

AtlasGlyph Font::Rasterise(int glyphIndex, int pixelSize) {
    const float scale = stbtt_ScaleForPixelHeight(&face->info, float(pixelSize));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face->info, glyphIndex, &advance, &bearing);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face->info, glyphIndex, scale, scale, &x0, &y0, &x1, &y1);
    // A space has an empty box; it is still added, with no pixels, so its advance is found next
    // time.
    const int width = std::max(0, x1 - x0), height = std::max(0, y1 - y0);
    std::vector<unsigned char> coverage(std::size_t(width) * height);
    if (width > 0 && height > 0)
        stbtt_MakeGlyphBitmap(&face->info, coverage.data(), width, height, width, scale, scale, glyphIndex);

    AtlasGlyph metrics;
    // The box is relative to the pen with y down, so y0 is negative for a glyph rising above the
    // baseline.
    metrics.offset = Vector2(x0, y0);
    metrics.advance = advance * scale;
    return GlyphAtlas::Shared().Add(id, glyphIndex, pixelSize, coverage.data(), width, height, metrics);
}

}  // namespace Engine
