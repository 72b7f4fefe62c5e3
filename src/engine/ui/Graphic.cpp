/*
 * Supplies the default look and hit area of a canvas element, looking up the RectTransform anew on
 * each call, so a missing one leads to a null canvas, no triangles and no hit.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

RectTransform* Graphic::GetRectTransform() const { return Owner().GetComponent<RectTransform>(); }

Canvas* Graphic::GetCanvas() const {
    const RectTransform* rect = GetRectTransform();
    return rect ? rect->GetCanvas() : nullptr;
}

void Graphic::PopulateMesh(UiMesh& mesh) const {
    const RectTransform* rect = GetRectTransform();
    if (!rect) return;
    Vector2 corners[4];
    rect->GetCanvasCorners(corners);
    const Vector2 white = GlyphAtlas::WhiteUv();
    // All four corners sample one point inside the white block, so the result is the plain colour
    // at any size.
    mesh.AddQuad(corners, {white, white, white, white}, color);
}

std::shared_ptr<const UiTexture> Graphic::MainTexture() const { return GlyphAtlas::Shared().Texture(); }

bool Graphic::HitTest(const Vector2& canvasPoint) const {
    const RectTransform* rect = GetRectTransform();
    return rect && rect->ContainsCanvasPoint(canvasPoint);
}

}  // namespace Engine
