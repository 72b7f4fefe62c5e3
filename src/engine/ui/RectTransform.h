#pragma once
// The layout rectangle of a UI object, placed in its parent's rectangle: the anchors are
// fractions of the parent rectangle, the pivot a fraction of this one, and the anchored position
// and size delta are canvas units. The object's Transform adds its local rotation (about the
// screen's facing axis) and scale about the pivot.
//
// The root of a canvas takes the canvas's size; a rectangle with no parent rectangle and no
// canvas stands at its anchored position with its size delta as size.

#include <glm/mat3x3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Rect.h"

namespace Engine {

class Canvas;

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f};
    Vector2 anchorMax{0.5f};
    Vector2 anchoredPosition{0.0f};  // pivot relative to the anchor reference point
    Vector2 sizeDelta{100.0f};       // size beyond the anchors' span
    Vector2 pivot{0.5f};

    template <class Archive> void Fields(Archive& ar) {
        ar("anchorMin", anchorMin);
        ar("anchorMax", anchorMax);
        ar("anchoredPosition", anchoredPosition);
        ar("sizeDelta", sizeDelta);
        ar("pivot", pivot);
    }

    // Lower-left and upper-right corners relative to the anchors.
    Vector2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vector2 OffsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1.0f) - pivot); }
    void SetOffsetMin(const Vector2& value);
    void SetOffsetMax(const Vector2& value);

    // The rectangle in its own space: the pivot is the origin.
    Rect GetRect() const;
    // The rectangle of the parent object, or null at a root.
    RectTransform* ParentRect() const;
    // The canvas this rectangle lies on (its own object's or the nearest ancestor's), or null.
    Canvas* GetCanvas() const;

    // Own space (pivot at the origin) to canvas units, rotation and scale included.
    glm::mat3 LocalToCanvasMatrix() const;
    Vector2 LocalToCanvasPoint(const Vector2& local) const;
    Vector2 CanvasToLocalPoint(const Vector2& canvasPoint) const;
    // Where the pivot stands in the parent rectangle's own space, and the move of the pivot to a
    // point of it (through the anchored position, so the anchors keep their meaning).
    Vector2 PositionInParent() const;
    void SetPositionInParent(const Vector2& parentLocal);
    // The four corners in canvas units: lower-left, upper-left, upper-right, lower-right.
    void GetCanvasCorners(Vector2 (&corners)[4]) const;
    // Whether the canvas point lies inside the rectangle.
    bool ContainsCanvasPoint(const Vector2& canvasPoint) const;

private:
    Vector2 ParentSize() const;
};

}  // namespace Engine
