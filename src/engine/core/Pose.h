#pragma once
// A rigid pose: position and rotation, composed like transforms.

#include "engine/core/Math.h"

namespace Engine {

struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation = Math::Identity();

    // This pose followed by `local`, expressed in this pose's frame.
    Pose operator*(const Pose& local) const {
        return {position + rotation * local.position, glm::normalize(rotation * local.rotation)};
    }
    Pose Inverse() const {
        const Quaternion inv = glm::inverse(rotation);
        return {inv * -position, inv};
    }
    Vector3 Apply(const Vector3& point) const { return position + rotation * point; }
};

}  // namespace Engine
