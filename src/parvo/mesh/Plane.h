#pragma once
// A plane as unit normal n and distance d: the signed distance of p is n·p + d, positive in front.

#include "engine/core/Math.h"

namespace Parvo {

struct Plane {
    Engine::Vector3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    Plane() = default;
    Plane(const Engine::Vector3& normal, float distance) : normal(normal), distance(distance) {}
    // The plane through `point` with this normal.
    static Plane FromNormalAndPoint(const Engine::Vector3& normal, const Engine::Vector3& point) {
        return {normal, -glm::dot(normal, point)};
    }

    float GetDistanceToPoint(const Engine::Vector3& p) const { return glm::dot(normal, p) + distance; }
};

}  // namespace Parvo
