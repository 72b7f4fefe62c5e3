#pragma once
// A string drawn in its rectangle from a font, in the graphic's colour, one line per line feed,
// aligned by `alignment` within the rectangle. With `wrap`, a line wider than the rectangle breaks
// at its last space, or between CJK characters, or else before the glyph that does not fit;
// without, long lines overflow. Glyphs
// are rasterised at the size they take on screen, so text stays sharp at any canvas scale.
// Without a font it uses the default font; characters no font has show as boxes.

#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Text final : public Graphic {
public:
    enum class Anchor {
        UpperLeft = 0, UpperCenter, UpperRight,
        MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight,
    };

    std::string text;               // UTF-8
    std::shared_ptr<Font> font;     // none: the default font
    int fontSize = 14;              // canvas units from line to line, before lineSpacing
    Anchor alignment = Anchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool wrap = false;

    template <class Archive> void Fields(Archive& ar) {
        GraphicFields(ar);
        ar("text", text);
        ar("font", font);
        ar("fontSize", fontSize);
        ar("alignment", alignment);
        ar("lineSpacing", lineSpacing);
        ar("wrap", wrap);
    }

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    // The font drawn with: `font`, else the default font; null when neither exists.
    Font* UsedFont() const;

    // Width and height the text takes, in canvas units.
    Vector2 PreferredSize() const;

    void PopulateMesh(UiMesh& mesh) const override;
    std::shared_ptr<const UiTexture> MainTexture() const override;

private:
    // Calls `glyph(quad corners in local units, uv min, uv max)` for every visible glyph and
    // returns the size of the block.
    template <class Emit> Vector2 Layout(float scale, Emit&& glyph) const;
};

}  // namespace Engine
