/*
 * Builds a box's Bullet shape and its mass properties from the same scaled half extents, so
 * collision and inertia describe one solid.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMath.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

namespace Engine {

void BoxCollider::SetSize(const Vector3& value) {
    size = value;
    MarkShapeDirty();
}

// Column lengths of `scale` are the stretch along each local axis; shear is dropped. A size of 2
// under a column of length 3 gives 3.
Vector3 BoxCollider::HalfExtents(const glm::mat3& scale) const {
    return glm::abs(size) * 0.5f * Vector3(glm::length(scale[0]), glm::length(scale[1]), glm::length(scale[2]));
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const glm::mat3& scale) const {
    // Gives a flat box some thickness; BuildMass skips this clamp, so its volume stays 0.
    const Vector3 h = glm::max(HalfExtents(scale), Vector3(1e-4f));
    auto box = std::make_unique<btBoxShape>(BulletMath::ToBt(h));
    // The margin lies inside a box; keep it well below the smallest half extent.
    box->setMargin(std::min(0.04f, 0.1f * std::min({h.x, h.y, h.z})));
    return box;
}

MassProperties BoxCollider::BuildMass(const glm::mat3& scale) const { return MassProperties::Box(HalfExtents(scale)); }

}  // namespace Engine
