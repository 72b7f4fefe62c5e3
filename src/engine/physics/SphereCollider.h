#pragma once

#include "engine/physics/PrimitiveCollider.h"

namespace Engine {

// The radius scales with the largest of the object's three scale factors.
class SphereCollider final : public PrimitiveCollider {
public:
    float radius = 0.5f;

    template <class Archive> void Fields(Archive& ar) {
        ColliderFields(ar);
        ar("center", center);
        ar("radius", radius);
    }

    Type Kind() const override { return Type::Sphere; }
    float Radius() const { return radius; }
    void SetRadius(float value);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::mat3& scale) const override;
    MassProperties BuildMass(const glm::mat3& scale) const override;

private:
    float WorldRadius(const glm::mat3& scale) const;
};

}  // namespace Engine
