#pragma once
// Base of everything a canvas draws: a colour, whether it takes pointer hits, and the triangles
// it adds to its canvas's mesh. The rectangle comes from the RectTransform on the same object;
// a graphic without one draws nothing and takes no hits.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiMesh.h"

namespace Engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;  // whether a pointer over it stops here

    RectTransform* GetRectTransform() const;
    Canvas* GetCanvas() const;

    // Appends its triangles in canvas units; the default is its rectangle in `color`, sampling
    // the glyph atlas's white block (so plain rectangles and text share draws).
    virtual void PopulateMesh(UiMesh& mesh) const;
    // The texture its triangles sample (the glyph atlas by default); null draws with the white
    // texture.
    virtual std::shared_ptr<const UiTexture> MainTexture() const;
    // Whether the canvas point falls on it (inside its rectangle, by default).
    virtual bool HitTest(const Vector2& canvasPoint) const;

protected:
    // Derived classes list these first in their own Fields.
    template <class Archive> void GraphicFields(Archive& ar) {
        ar("color", color);
        ar("raycastTarget", raycastTarget);
    }
};

}  // namespace Engine
