/*
 * Lays out a string as glyph quads and writes them to a UiMesh. PreferredSize and PopulateMesh
 * both run Layout, one with an emitter that does nothing, so the measured size follows the same
 * line breaks as the drawn text. Layout asks the font for glyphs in pixels, divides by the canvas
 * scale to work in canvas units, and positions them in the rectangle's own space; PopulateMesh
 * then applies the canvas matrix.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

namespace Engine {
namespace {

float CanvasScale(const Graphic& graphic) {
    // Without a canvas, one unit counts as one pixel.
    const Canvas* canvas = graphic.GetCanvas();
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

// Scripts written without spaces, where a line may break between any two characters.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

struct Placed {
    AtlasGlyph g;
    char32_t character;
    float x, advance;  // canvas units from the line's start
};
using Line = std::vector<Placed>;

float Width(const Line& line) { return line.empty() ? 0.0f : line.back().x + line.back().advance; }

// Starts a new line with what follows the last line's last break opportunity (nothing, when it
// has none, so the next glyph begins the new line). Spaces at the break are dropped.
void BreakLastLine(std::vector<Line>& lines) {
    Line& line = lines.back();
    std::size_t keep = line.size(), resume = line.size();
    for (std::size_t i = line.size(); i-- > 1;) {
        if (line[i - 1].character == U' ') {
            // The space belongs to neither part: in "ab cd" keep is 2 and resume is 3, leaving
            // "ab" and "cd".
            keep = i - 1;
            resume = i;
            break;
        }
        if (BreaksAnywhere(line[i].character) || BreaksAnywhere(line[i - 1].character)) {
            keep = resume = i;
            break;
        }
    }
    Line moved(line.begin() + std::ptrdiff_t(resume), line.end());
    line.erase(line.begin() + std::ptrdiff_t(keep), line.end());
    while (!line.empty() && line.back().character == U' ') line.pop_back();
    Line next;
    for (Placed p : moved) {
        // The old x counted from the previous line's start, so each position is rebuilt from the
        // glyphs already moved.
        p.x = Width(next);
        next.push_back(p);
    }
    // Comes last, because growing `lines` can invalidate the reference `line`.
    lines.push_back(std::move(next));
}

}  // namespace

Font* Text::UsedFont() const {
    if (font) return font.get();
    return Font::Default().get();
}

template <class Emit>
Vector2 Text::Layout(float scale, Emit&& glyph) const {
    Font* f = UsedFont();
    // Written as a negation so that a NaN scale is refused too; the divisions below need a
    // positive one.
    if (!f || fontSize <= 0 || !(scale > 0.0f)) return Vector2(0.0f);
    // Size 14 at scale 1.5 asks the font for 21-pixel glyphs; dividing the metrics by 1.5 brings
    // them back to canvas units.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    const float ascent = f->Ascent(pixelSize) / scale;
    const float lineStep = f->LineHeight(pixelSize) / scale * lineSpacing;

    const RectTransform* rect = GetRectTransform();
    const Rect r = rect ? rect->GetRect() : Rect{};
    // A rectangle without width does not wrap, as otherwise nearly every glyph would get its own
    // line.
    const bool wrapping = wrap && r.width > 0.0f;

    // Split into lines of glyphs first: alignment needs each line's width.
    std::vector<Line> lines(1);
    for (const char32_t c : Utf8::Decode(text)) {
        if (c == U'\n') {
            lines.emplace_back();
            continue;
        }
        if (c == U'\r') continue;
        const AtlasGlyph g = f->Glyph(c, pixelSize);
        const float advance = g.advance / scale;
        // A space may hang past the edge; the next glyph breaks the line there.
        if (wrapping && c != U' ' && !lines.back().empty() && Width(lines.back()) + advance > r.width)
            BreakLastLine(lines);
        lines.back().push_back({g, c, Width(lines.back()), advance});
    }

    std::vector<float> widths;
    for (const Line& line : lines) widths.push_back(Width(line));
    // `lines` starts with one entry, so there is a width to find even for an empty text.
    const float blockWidth = *std::max_element(widths.begin(), widths.end());
    // Spacing applies only between lines: three lines of height 20 with spacing 1.5 take 2 × 30 +
    // 20 = 80.
    const float blockHeight = lineStep * float(lines.size() - 1) + f->LineHeight(pixelSize) / scale;
    // Anchor is numbered row by row in threes: LowerCenter is 7, giving column 1 and row 2.
    const int column = int(alignment) % 3, row = int(alignment) / 3;
    // In the middle row, a block of 40 in a height of 100 has its top at 70, with 30 free on both
    // sides.
    const float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + blockHeight) * 0.5f : r.y + blockHeight;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float left = column == 0 ? r.x : column == 1 ? r.x + (r.width - widths[i]) * 0.5f : r.x + r.width - widths[i];
        const float baseline = top - ascent - lineStep * float(i);
        for (const Placed& p : lines[i]) {
            // Glyphs without a picture have already taken their advance, so skipping them leaves
            // the gap.
            if (p.g.size.x <= 0.0f || p.g.size.y <= 0.0f) continue;
            const Vector2 topLeft(left + p.x + p.g.offset.x / scale, baseline - p.g.offset.y / scale);
            const Vector2 size = p.g.size / scale;
            glyph(topLeft, size, p.g.uvMin, p.g.uvMax);
        }
    }
    return {blockWidth, blockHeight};
}

Vector2 Text::PreferredSize() const {
    return Layout(CanvasScale(*this), [](const Vector2&, const Vector2&, const Vector2&, const Vector2&) {});
}

void Text::PopulateMesh(UiMesh& mesh) const {
    const RectTransform* rect = GetRectTransform();
    if (!rect) return;
    const glm::mat3 m = rect->LocalToCanvasMatrix();
    const auto toCanvas = [&](float x, float y) { return Vector2(m * Vector3(x, y, 1.0f)); };
    Layout(CanvasScale(*this), [&](const Vector2& topLeft, const Vector2& size, const Vector2& uvMin, const Vector2& uvMax) {
        const float x0 = topLeft.x, x1 = topLeft.x + size.x, y1 = topLeft.y, y0 = topLeft.y - size.y;
        const Vector2 corners[4] = {toCanvas(x0, y0), toCanvas(x0, y1), toCanvas(x1, y1), toCanvas(x1, y0)};
        // Texture rows run downwards, so the lower corners take uvMax.y and the upper ones
        // uvMin.y.
        mesh.AddQuad(corners, {{uvMin.x, uvMax.y}, {uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}}, color);
    });
}

std::shared_ptr<const UiTexture> Text::MainTexture() const { return GlyphAtlas::Shared().Texture(); }

}  // namespace Engine
