#pragma once
// Whether a box can put anything on screen: a box wholly beyond one plane of the clip volume
// (left, right, bottom, top, near, far) gives no fragment, so leaving it out of a pass changes
// no pixel. Conservative: a box that only misses the volume past a corner is still kept.

#include <cmath>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"

namespace Engine {

// `clipFromLocal` takes the box's space to clip space (projection × view × model).
inline bool OutsideClipVolume(const Matrix4x4& clipFromLocal, const Bounds& box) {
    // Row r of the matrix, as a vector over x, y, z, w.
    const auto row = [&clipFromLocal](int r) {
        return Vector4(clipFromLocal[0][r], clipFromLocal[1][r], clipFromLocal[2][r], clipFromLocal[3][r]);
    };
    const Vector4 w = row(3);
    const Vector4 centre(box.center, 1.0f);
    for (int axis = 0; axis < 3; ++axis) {
        const Vector4 r = row(axis);
        // The clip volume is −w ≤ x ≤ w: the planes w + x ≥ 0 and w − x ≥ 0, likewise for y and z.
        for (const Vector4& plane : {w + r, w - r}) {
            const float reach = std::abs(plane.x) * box.extents.x + std::abs(plane.y) * box.extents.y +
                                std::abs(plane.z) * box.extents.z;
            if (glm::dot(plane, centre) + reach < 0.0f) return true;
        }
    }
    return false;
}

}  // namespace Engine
