/*
 * Turns a point set into a convex hull and serves it twice: as a Bullet collision shape and as a
 * closed triangle surface for volume and inertia. New points only invalidate the cached hull and
 * mark the shape dirty. The hull itself is computed when a shape or a mass is next asked for, at
 * the scale passed in then.
 */
#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/physics/BulletMath.h"

namespace Engine {

void MeshCollider::SetMesh(std::shared_ptr<Mesh> value) {
    mesh = std::move(value);
    SetPointsKeepingMesh(mesh ? mesh->Vertices() : std::vector<Vector3>{});
}

void MeshCollider::SetPoints(std::vector<Vector3> positions) {
    mesh.reset();
    SetPointsKeepingMesh(std::move(positions));
}

void MeshCollider::SetPointsKeepingMesh(std::vector<Vector3> positions) {
    points = std::move(positions);
    hullValid = false;
    MarkShapeDirty();
}

const MeshCollider::Hull& MeshCollider::BuildHull(const glm::mat3& scale) const {
    // The scale is compared exactly, so the slightest change computes a new hull.
    if (hullValid && scale == hullScale) return hull;
    hull = {};
    hullScale = scale;
    hullValid = true;
    // Fewer than four points enclose no volume. The empty hull is cached as valid too.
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
        // A face a, b, c, d starts at edge b→c and gives (a, b, c), then (a, c, d); the edge d→a
        // ends the loop.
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
    if (!points.empty() && points.size() < 4)
        Log::Warning("MeshCollider on " + Owner().Name() + ": " + std::to_string(points.size()) + " points make no hull");
    // An empty hull still gets one point at the origin, so that the bounds below have something to
    // enclose.
    if (shape->getNumPoints() == 0) shape->addPoint(btVector3(0, 0, 0), false);
    // The margin must be set before the bounds are computed, or the default one stays cached.
    shape->setMargin(hullMargin);
    shape->recalcLocalAabb();
    return shape;
}

MassProperties MeshCollider::BuildMass(const glm::mat3& scale) const {
    const Hull& h = BuildHull(scale);
    return MassProperties::Polyhedron(h.vertices, h.triangles);
}

}  // namespace Engine
