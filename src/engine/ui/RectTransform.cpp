/*
 * Works out a rectangle's size and place from its anchors, pivot, anchored position and size
 * delta. Nothing is cached: GetRect and LocalToCanvasMatrix walk up through ParentRect on each
 * call, until an object with a Canvas or one without a parent rectangle ends the recursion. The
 * point conversions, the corners and the hit test build on that matrix, so a change to a parent
 * shows in the next query.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace Engine {

void RectTransform::SetOffsetMin(const Vector2& value) {
    // The upper-right corner stays put. With pivot 0.5 and a change of 10, the size shrinks by 10
    // and the pivot moves by 5, so the far edge, half a size from the pivot, does not move.
    const Vector2 change = value - OffsetMin();
    sizeDelta -= change;
    anchoredPosition += change * (Vector2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(const Vector2& value) {
    const Vector2 change = value - OffsetMax();
    sizeDelta += change;
    anchoredPosition += change * pivot;
}

RectTransform* RectTransform::ParentRect() const {
    // A canvas is a root even when its object sits below another rectangle, so sizes and matrices
    // stop here.
    if (Owner().GetComponent<Canvas>()) return nullptr;
    const GameObject* parent = Owner().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const { return Owner().GetComponentInParent<Canvas>(); }

Vector2 RectTransform::ParentSize() const {
    const RectTransform* parent = ParentRect();
    return parent ? parent->GetRect().Size() : Vector2(0.0f);
}

Rect RectTransform::GetRect() const {
    Vector2 size;
    if (const Canvas* canvas = Owner().GetComponent<Canvas>()) size = canvas->Size();
    else size = ParentSize() * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

namespace {

// The point of the parent's own space that an anchored position of zero puts the pivot on.
Vector2 AnchorReference(const RectTransform& rect, const RectTransform* parent) {
    if (!parent) return Vector2(0.0f);
    const Rect parentRect = parent->GetRect();
    // With anchors at 0 and 1, pivot 0.25 and a parent 200 wide, the reference lies 50 from the
    // parent's left edge.
    const Vector2 anchorAtPivot = rect.anchorMin + (rect.anchorMax - rect.anchorMin) * rect.pivot;
    return parentRect.Min() + parentRect.Size() * anchorAtPivot;
}

}  // namespace

Vector2 RectTransform::PositionInParent() const { return AnchorReference(*this, ParentRect()) + anchoredPosition; }

void RectTransform::SetPositionInParent(const Vector2& parentLocal) {
    // The reference does not depend on anchoredPosition, so this exactly inverts PositionInParent.
    anchoredPosition = parentLocal - AnchorReference(*this, ParentRect());
}

glm::mat3 RectTransform::LocalToCanvasMatrix() const {
    Vector2 origin;
    glm::mat3 parentMatrix(1.0f);
    if (Owner().GetComponent<Canvas>()) {
        // Puts the root's lower-left corner, not its pivot, at canvas zero while it is unrotated
        // and unscaled.
        origin = pivot * GetRect().Size();
    } else if (const RectTransform* parent = ParentRect()) {
        origin = AnchorReference(*this, parent) + anchoredPosition;
        parentMatrix = parent->LocalToCanvasMatrix();
    } else {
        origin = anchoredPosition;
    }

    // Rotation and scale of the object's transform, seen on the canvas plane.
    const Transform& t = GetTransform();
    const Quaternion q = t.LocalRotation();
    const Vector3 s = t.LocalScale();
    const Vector3 xAxis = q * Vector3(1.0f, 0.0f, 0.0f) * s.x;
    const Vector3 yAxis = q * Vector3(0.0f, 1.0f, 0.0f) * s.y;
    // glm takes columns: the two axes, then the translation. The axes' z is dropped, so a tilt out
    // of the plane only foreshortens.
    const glm::mat3 local(xAxis.x, xAxis.y, 0.0f, yAxis.x, yAxis.y, 0.0f, origin.x, origin.y, 1.0f);
    return parentMatrix * local;
}

Vector2 RectTransform::LocalToCanvasPoint(const Vector2& local) const {
    return Vector2(LocalToCanvasMatrix() * Vector3(local, 1.0f));
}

Vector2 RectTransform::CanvasToLocalPoint(const Vector2& canvasPoint) const {
    const glm::mat3 m = LocalToCanvasMatrix();
    // A rectangle scaled to nothing has no inside; its origin is the best answer there is.
    if (std::abs(glm::determinant(m)) < 1e-12f) return Vector2(0.0f);
    return Vector2(glm::inverse(m) * Vector3(canvasPoint, 1.0f));
}

void RectTransform::GetCanvasCorners(Vector2 (&corners)[4]) const {
    const Rect r = GetRect();
    const glm::mat3 m = LocalToCanvasMatrix();
    const Vector2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) corners[i] = Vector2(m * Vector3(local[i], 1.0f));
}

bool RectTransform::ContainsCanvasPoint(const Vector2& canvasPoint) const {
    const glm::mat3 m = LocalToCanvasMatrix();
    // A collapsed rectangle has no inverse, so it is never hit.
    if (std::abs(glm::determinant(m)) < 1e-12f) return false;
    const Rect r = GetRect();
    const Vector2 p(glm::inverse(m) * Vector3(canvasPoint, 1.0f));
    // Edges count as inside; a negative width or height contains no point.
    return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height;
}

}  // namespace Engine
