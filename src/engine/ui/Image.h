#pragma once
// A sprite drawn in its rectangle, tinted by the colour: stretched whole (Simple), stretched
// with fixed corners (Sliced, the sprite's nine-slice border), or only a part of it shown
// (Filled: `fillAmount` of the width or height from `fillOrigin`, or a sector of `fillAmount`
// of a full turn about the middle, from the edge `fillOrigin` names, clockwise or not). Without
// a sprite it draws a plain rectangle in the colour.

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace Engine {

class Image final : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal and vertical: 0 from the left (bottom), 1 from the right (top). Radial: the
    // sector starts at the bottom (0), right (1), top (2) or left (3) edge's middle.
    int fillOrigin = 0;
    float fillAmount = 1.0f;   // 0 to 1
    bool fillClockwise = true;

    template <class Archive> void Fields(Archive& ar) {
        GraphicFields(ar);
        ar("sprite", sprite);
        ar("imageType", type);  // "type" names the component in a template
        ar("fillMethod", fillMethod);
        ar("fillOrigin", fillOrigin);
        ar("fillAmount", fillAmount);
        ar("fillClockwise", fillClockwise);
    }

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }
    void SetSprite(std::shared_ptr<Sprite> value) { sprite = std::move(value); }
    // The rectangle takes the sprite's pixel size, anchors together; nothing without a sprite.
    void SetNativeSize();

    void PopulateMesh(UiMesh& mesh) const override;
    std::shared_ptr<const UiTexture> MainTexture() const override;

private:
    void AddSliced(UiMesh& mesh, const class RectTransform& rect) const;
    void AddFilled(UiMesh& mesh, const class RectTransform& rect) const;
    void AddRadial(UiMesh& mesh, const class RectTransform& rect) const;
};

}  // namespace Engine
