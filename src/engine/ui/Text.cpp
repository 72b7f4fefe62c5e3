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
    const Canvas* canvas = graphic.GetCanvas();
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

}  // namespace

Font* Text::UsedFont() const {
    if (font) return font.get();
    return Font::Default().get();
}

template <class Emit>
Vector2 Text::Layout(float scale, Emit&& glyph) const {
    Font* f = UsedFont();
    if (!f || fontSize <= 0 || !(scale > 0.0f)) return Vector2(0.0f);
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    const float ascent = f->Ascent(pixelSize) / scale;
    const float lineStep = f->LineHeight(pixelSize) / scale * lineSpacing;

    // Split into lines of glyphs first: alignment needs each line's width.
    struct Placed { AtlasGlyph g; float x; };
    std::vector<std::vector<Placed>> lines(1);
    std::vector<float> widths(1, 0.0f);
    for (const char32_t c : Utf8::Decode(text)) {
        if (c == U'\n') {
            lines.emplace_back();
            widths.push_back(0.0f);
            continue;
        }
        if (c == U'\r') continue;
        const AtlasGlyph g = f->Glyph(c, pixelSize);
        lines.back().push_back({g, widths.back()});
        widths.back() += g.advance / scale;
    }

    const float blockWidth = *std::max_element(widths.begin(), widths.end());
    const float blockHeight = lineStep * float(lines.size() - 1) + f->LineHeight(pixelSize) / scale;
    const RectTransform* rect = GetRectTransform();
    const Rect r = rect ? rect->GetRect() : Rect{};
    const int column = int(alignment) % 3, row = int(alignment) / 3;
    const float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + blockHeight) * 0.5f : r.y + blockHeight;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float left = column == 0 ? r.x : column == 1 ? r.x + (r.width - widths[i]) * 0.5f : r.x + r.width - widths[i];
        const float baseline = top - ascent - lineStep * float(i);
        for (const Placed& p : lines[i]) {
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
        mesh.AddQuad(corners, {{uvMin.x, uvMax.y}, {uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}}, color);
    });
}

std::shared_ptr<const UiTexture> Text::MainTexture() const { return GlyphAtlas::Shared().Texture(); }

}  // namespace Engine
