/*
 * Holds a box by its middle and half-size and converts to and from corners.
 */
#pragma once
// An axis-aligned box as centre and half-size.

#include "engine/core/Math.h"

namespace Engine {

struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    static Bounds FromMinMax(const Vector3& min, const Vector3& max) {
        // On one axis, min 1 and max 5 give centre 3 and extent 2.
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace Engine
