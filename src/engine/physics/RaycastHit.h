#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class Collider;

// One hit of a ray or a sweep. The normal is the hit surface's outward normal.
struct RaycastHit {
    Ref<Collider> collider;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;  // along the ray or the sweep direction
};

}  // namespace Engine
