#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace Engine {

// The convex hull of a point set (a mesh's vertex positions), shaped by the object's scale.
class MeshCollider final : public Collider {
public:
    // Designer settings.
    float hullMargin = 0.005f;  // rounding added around the hull (m)

    template <class Archive> void Fields(Archive& ar) {
        ColliderFields(ar);
        ar("hullMargin", hullMargin);
    }

    Type Kind() const override { return Type::Mesh; }
    // Rebuilds the hull from these positions, also when they are the same as before.
    void SetPoints(std::vector<Vector3> positions);
    const std::vector<Vector3>& Points() const { return points; }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::mat3& scale) const override;
    MassProperties BuildMass(const glm::mat3& scale) const override;

private:
    // Hull of the scaled points: its vertices and triangles, rebuilt with the shape.
    struct Hull {
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
    };
    Hull BuildHull(const glm::mat3& scale) const;

    std::vector<Vector3> points;
};

}  // namespace Engine
