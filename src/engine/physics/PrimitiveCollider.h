#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// A box, sphere or capsule: a solid placed at `center` in its object's local space.
class PrimitiveCollider : public Collider {
public:
    Vector3 center{0.0f};  // local, scaled with the object

    void SetCenter(const Vector3& value) {
        center = value;
        MarkShapeDirty();
    }

protected:
    Vector3 Center() const override { return center; }
};

}  // namespace Engine
