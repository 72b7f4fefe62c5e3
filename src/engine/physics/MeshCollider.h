#pragma once

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace Engine {

class Mesh;

// The convex hull of a point set (a mesh's vertex positions), shaped by the object's scale.
class MeshCollider final : public Collider {
public:
    // Designer settings.
    float hullMargin = 0.005f;  // rounding added around the hull (m)

    template <class Archive> void Fields(Archive& ar) {
        ColliderFields(ar);
        ar("hullMargin", hullMargin);
        ar("points", points);  // so that a copy collides like its source until it gets its own mesh
    }

    Type Kind() const override { return Type::Mesh; }
    // Rebuilds the hull from the mesh's current positions, also when it is the mesh already set
    // (a mesh edited in place and assigned again gets a new hull).
    void SetMesh(std::shared_ptr<Mesh> mesh);
    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh; }
    // The same from a bare point list (no mesh).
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
    const Hull& BuildHull(const glm::mat3& scale) const;
    void SetPointsKeepingMesh(std::vector<Vector3> positions);

    std::shared_ptr<Mesh> mesh;
    std::vector<Vector3> points;
    // The shape and its mass both need the hull: computed once per scale and point set.
    mutable Hull hull;
    mutable glm::mat3 hullScale{0.0f};
    mutable bool hullValid = false;
};

}  // namespace Engine
