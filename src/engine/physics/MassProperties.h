#pragma once
// Volume, centroid and inertia of solid shapes at unit density, so that a body's centre of mass
// and inertia follow from its colliders. Exact for hulls (Bullet's own hull estimate is an
// over-large box).

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Pose.h"

namespace Engine {

struct MassProperties {
    float volume = 0.0f;
    Vector3 centroid{0.0f};
    glm::mat3 inertia{0.0f};  // about the centroid, at unit density

    static MassProperties Box(const Vector3& halfExtents);
    static MassProperties Sphere(float radius);
    // Capsule along `axis` (0 x, 1 y, 2 z) with `cylinderHeight` between the cap centres.
    static MassProperties Capsule(float radius, float cylinderHeight, int axis);
    // Closed triangle surface (counter-clockwise seen from outside, any consistent winding works).
    static MassProperties Polyhedron(const std::vector<Vector3>& points, const std::vector<int>& triangles);

    // The same solid moved by `pose`.
    MassProperties Transformed(const Pose& pose) const;
    // Union of two disjoint solids.
    void Add(const MassProperties& other);

    // Principal moments and the rotation whose columns are the principal axes.
    static void Diagonalize(const glm::mat3& tensor, Vector3& moments, Quaternion& axes);
};

}  // namespace Engine
