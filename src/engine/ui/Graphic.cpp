#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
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
    mesh.AddQuad(corners, {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}}, color);
}

bool Graphic::HitTest(const Vector2& canvasPoint) const {
    const RectTransform* rect = GetRectTransform();
    return rect && rect->ContainsCanvasPoint(canvasPoint);
}

}  // namespace Engine
