/*
 * Sizes a sphere from the object's scale matrix, using one world radius for both the Bullet shape
 * and the mass.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace Engine {

void SphereCollider::SetRadius(float value) {
    radius = value;
    MarkShapeDirty();
}

float SphereCollider::WorldRadius(const glm::mat3& scale) const {
    // Column lengths are the axis scales: radius 0.5 under scales 1, 2, 3 gives 1.5. A negative
    // radius counts as positive.
    return std::abs(radius) * std::max({glm::length(scale[0]), glm::length(scale[1]), glm::length(scale[2])});
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const glm::mat3& scale) const {
    return std::make_unique<btSphereShape>(std::max(WorldRadius(scale), 1e-4f));
}

MassProperties SphereCollider::BuildMass(const glm::mat3& scale) const {
    return MassProperties::Sphere(WorldRadius(scale));
}

}  // namespace Engine
