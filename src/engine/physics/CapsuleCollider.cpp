/*
 * Reduces a capsule's radius, height and axis under the object's scale to a world radius and
 * cylinder length, which both the shape and the mass are built from.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

namespace Engine {

void CapsuleCollider::SetRadius(float value) {
    radius = value;
    MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float value) {
    height = value;
    MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int value) {
    direction = std::clamp(value, 0, 2);
    MarkShapeDirty();
}

// Splits the end-to-end height into caps and cylinder. Radius 0.5, height 2 along y and scale (1,
// 2, 3) give radius 1.5, total height 4 and cylinder 1.
void CapsuleCollider::WorldSize(const glm::mat3& scale, float& worldRadius, float& cylinderHeight) const {
    // Fields can load `direction` without passing through the setter, so it is clamped again at
    // each use.
    const int axis = std::clamp(direction, 0, 2);
    float across = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, glm::length(scale[i]));
    worldRadius = std::max(std::abs(radius) * across, 1e-4f);
    const float worldHeight = std::abs(height) * glm::length(scale[axis]);
    // A height below two radii leaves no cylinder: the capsule becomes a sphere.
    cylinderHeight = std::max(worldHeight - 2.0f * worldRadius, 0.0f);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const glm::mat3& scale) const {
    float r = 0.0f, h = 0.0f;
    WorldSize(scale, r, h);
    switch (std::clamp(direction, 0, 2)) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, h);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, h);
        default: return std::make_unique<btCapsuleShape>(r, h);
    }
}

MassProperties CapsuleCollider::BuildMass(const glm::mat3& scale) const {
    float r = 0.0f, h = 0.0f;
    WorldSize(scale, r, h);
    return MassProperties::Capsule(r, h, std::clamp(direction, 0, 2));
}

}  // namespace Engine
