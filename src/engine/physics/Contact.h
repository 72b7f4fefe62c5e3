#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class Collider;
class Rigidbody;
class ArticulatedBody;

// A solid contact as one of its two colliders sees it (the receiver).
struct Contact {
    struct Point {
        Vector3 point{0.0f};   // world
        Vector3 normal{0.0f};  // unit, away from the other collider, toward the receiver
        float separation = 0.0f;  // negative while penetrating
    };

    Ref<Collider> collider;  // the receiver's own collider
    Ref<Collider> other;
    Ref<Rigidbody> otherBody;                  // the other collider's rigid body, if any
    Ref<ArticulatedBody> otherArticulatedBody;  // the other collider's articulation link, if any
    std::vector<Point> points;  // at least one, except in an exit notice
    // Velocity of the other side minus the receiver's, both taken at the first contact point.
    // A receiver falling onto static ground sees an upward relative velocity.
    Vector3 relativeVelocity{0.0f};

    // The other side is a body (rigid or articulation link), not a plain static collider.
    bool OtherHasBody() const { return otherBody || otherArticulatedBody; }
};

}  // namespace Engine
