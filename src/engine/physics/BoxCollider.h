/*
 * Declares a box collider whose size is stored in local units and scaled with the object when its
 * shape and mass are built.
 */
#pragma once

#include "engine/physics/PrimitiveCollider.h"

namespace Engine {

class BoxCollider final : public PrimitiveCollider {
public:
    // Read as absolute values, so signs do not matter. SetSize also marks the shape stale; a
    // direct write does not.
    Vector3 size{1.0f};    // local, scaled with the object

    template <class Archive> void Fields(Archive& ar) {
        ColliderFields(ar);
        ar("center", center);
        ar("size", size);
    }

    Type Kind() const override { return Type::Box; }
    const Vector3& Size() const { return size; }
    void SetSize(const Vector3& value);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::mat3& scale) const override;
    MassProperties BuildMass(const glm::mat3& scale) const override;

private:
    Vector3 HalfExtents(const glm::mat3& scale) const;
};

}  // namespace Engine
