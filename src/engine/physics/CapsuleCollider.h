#pragma once

#include "engine/physics/PrimitiveCollider.h"

namespace Engine {

// A capsule along a local axis. Its height (caps included) scales with that axis, its radius
// with the larger of the two others.
class CapsuleCollider final : public PrimitiveCollider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, at least twice the radius
    int direction = 1;    // 0 x, 1 y, 2 z

    template <class Archive> void Fields(Archive& ar) {
        ColliderFields(ar);
        ar("center", center);
        ar("radius", radius);
        ar("height", height);
        ar("direction", direction);
    }

    Type Kind() const override { return Type::Capsule; }
    void SetRadius(float value);
    void SetHeight(float value);
    void SetDirection(int value);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::mat3& scale) const override;
    MassProperties BuildMass(const glm::mat3& scale) const override;

private:
    void WorldSize(const glm::mat3& scale, float& worldRadius, float& cylinderHeight) const;
};

}  // namespace Engine
