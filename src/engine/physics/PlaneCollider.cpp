/*
 * Measures the signed height of a point along the transform's up axis for closest-point queries,
 * while the Bullet shape is a fixed local plane through the origin facing +y.
 */
#include "engine/physics/PlaneCollider.h"

#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

#include "engine/core/Transform.h"

namespace Engine {

Vector3 PlaneCollider::ClosestPoint(const Vector3& point) const {
    const Vector3 up = GetTransform().Up();
    const float height = glm::dot(point - GetTransform().Position(), up);
    return height > 0.0f ? point - up * height : point;
}

std::unique_ptr<btCollisionShape> PlaneCollider::BuildShape(const glm::mat3&) const {
    return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.0f);
}

}  // namespace Engine
