#pragma once

#include "engine/core/Math.h"

namespace Engine {

// An axis-aligned rectangle: its lower-left corner and its size (y up).
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open: the upper and right edges belong to the neighbour.
    bool Contains(const Vector2& p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace Engine
