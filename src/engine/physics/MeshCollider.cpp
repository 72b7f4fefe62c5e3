#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <LinearMath/btConvexHullComputer.h>

namespace Engine {

void MeshCollider::SetPoints(std::vector<Vector3> positions) {
    points = std::move(positions);
    MarkShapeDirty();
}

MeshCollider::Hull MeshCollider::BuildHull(const glm::mat3& scale) const {
    Hull hull;
    if (points.size() < 4) return hull;
    std::vector<float> coords;
    coords.reserve(points.size() * 3);
    for (const Vector3& p : points) {
        const Vector3 q = scale * p;
        coords.insert(coords.end(), {q.x, q.y, q.z});
    }
    btConvexHullComputer computer;
    computer.compute(coords.data(), 3 * sizeof(float), static_cast<int>(points.size()), 0.0f, 0.0f);
    for (int i = 0; i < computer.vertices.size(); ++i) hull.vertices.push_back(BulletMath::FromBt(computer.vertices[i]));
    // Fan-triangulate each planar face; faces run counter-clockwise seen from outside.
    for (int f = 0; f < computer.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[f]];
        const int a = first->getSourceVertex();
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        while (edge->getTargetVertex() != a) {
            hull.triangles.insert(hull.triangles.end(), {a, edge->getSourceVertex(), edge->getTargetVertex()});
            edge = edge->getNextEdgeOfFace();
        }
    }
    return hull;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const glm::mat3& scale) const {
    auto shape = std::make_unique<btConvexHullShape>();
    for (const Vector3& v : BuildHull(scale).vertices) shape->addPoint(BulletMath::ToBt(v), false);
    if (shape->getNumPoints() == 0) shape->addPoint(btVector3(0, 0, 0), false);
    // The margin must be set before the bounds are computed, or the default one stays cached.
    shape->setMargin(hullMargin);
    shape->recalcLocalAabb();
    return shape;
}

MassProperties MeshCollider::BuildMass(const glm::mat3& scale) const {
    const Hull hull = BuildHull(scale);
    return MassProperties::Polyhedron(hull.vertices, hull.triangles);
}

}  // namespace Engine
