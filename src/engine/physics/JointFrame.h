#pragma once
// The frame a joint's limits are measured in: x along the twist axis, y along the first swing
// axis (the secondary axis made perpendicular to x), z = x × y. Rigid joints and articulation
// links read their axes the same way.

#include <cmath>

#include "engine/core/Math.h"

namespace Engine {

inline Quaternion JointFrame(const Vector3& axis, const Vector3& secondaryAxis) {
    const Vector3 x = Math::Normalize(axis) == Vector3(0.0f) ? Vector3(1, 0, 0) : Math::Normalize(axis);
    Vector3 y = secondaryAxis - x * glm::dot(x, secondaryAxis);
    if (Math::Normalize(y) == Vector3(0.0f)) y = std::abs(x.y) < 0.9f ? Vector3(0, 1, 0) - x * x.y : Vector3(1, 0, 0) - x * x.x;
    y = glm::normalize(y);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, glm::cross(x, y))));
}

}  // namespace Engine
