#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// An infinite static ground: the plane through the object's origin, solid below its local up
// axis. It never joins a body (it has no volume) and follows its transform.
class PlaneCollider final : public Collider {
public:
    template <class Archive> void Fields(Archive& ar) { ColliderFields(ar); }

    Type Kind() const override { return Type::Plane; }
    bool IsConvex() const override { return false; }
    bool StaticOnly() const override { return true; }
    // The projection onto the plane from above; a point below it is inside and comes back as is.
    Vector3 ClosestPoint(const Vector3& point) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::mat3& scale) const override;
    MassProperties BuildMass(const glm::mat3& scale) const override { return {}; }
};

}  // namespace Engine
