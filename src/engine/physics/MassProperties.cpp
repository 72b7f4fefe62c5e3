/*
 * Computes volume, centroid and inertia of solids at density 1, so inertia is weighted by volume
 * and scales by mass ÷ volume for a real body. Inertia is held about the solid's own centroid.
 * Shapes start from Box, Sphere, Capsule or Polyhedron; Transformed brings them into a shared
 * frame, which Add requires before merging them, and Diagonalize turns a tensor into principal
 * moments and axes.
 */
#include "engine/physics/MassProperties.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

glm::mat3 Diagonal(float x, float y, float z) {
    glm::mat3 m(0.0f);
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
    return m;
}

// Inertia of a point mass m at offset d (parallel axis term).
glm::mat3 Offset(float m, const Vector3& d) {
    // For m = 2 and d = (1, 0, 0) this is diag(0, 2, 2): an offset along x adds nothing about x.
    return m * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
}

}  // namespace

// Takes half extents. A unit cube, h = 0.5 on each axis, gives volume 1 and moments of 1/6.
MassProperties MassProperties::Box(const Vector3& h) {
    MassProperties p;
    const Vector3 s = h * 2.0f;
    p.volume = s.x * s.y * s.z;
    p.inertia = Diagonal(p.volume * (s.y * s.y + s.z * s.z) / 12.0f, p.volume * (s.x * s.x + s.z * s.z) / 12.0f,
                         p.volume * (s.x * s.x + s.y * s.y) / 12.0f);
    return p;
}

MassProperties MassProperties::Sphere(float r) {
    MassProperties p;
    p.volume = 4.0f / 3.0f * Math::Pi * r * r * r;
    const float i = 0.4f * p.volume * r * r;
    p.inertia = Diagonal(i, i, i);
    return p;
}

// `h` is the cylinder's length without the caps; the two caps together weigh as much as one full
// sphere.
MassProperties MassProperties::Capsule(float r, float h, int axis) {
    MassProperties p;
    const float cylinder = Math::Pi * r * r * h;
    const float caps = 4.0f / 3.0f * Math::Pi * r * r * r;
    p.volume = cylinder + caps;
    const float along = cylinder * r * r * 0.5f + caps * 0.4f * r * r;
    // Each cap's centroid lies 3/8 r beyond the cylinder's end, hence the mixed h · r term. At h =
    // 0 this falls back to the sphere's 0.4 r².
    const float across = cylinder * (3.0f * r * r + h * h) / 12.0f +
                         caps * (0.4f * r * r + h * h * 0.25f + 0.375f * h * r);
    Vector3 moments(across);
    moments[axis] = along;
    p.inertia = Diagonal(moments.x, moments.y, moments.z);
    return p;
}

MassProperties MassProperties::Polyhedron(const std::vector<Vector3>& points, const std::vector<int>& triangles) {
    // Sum signed tetrahedra from a reference point inside the point cloud.
    Vector3 reference(0.0f);
    // A closed mesh gives the same sums from any reference; a nearby one keeps the terms small and
    // loses less precision.
    for (const Vector3& q : points) reference += q;
    if (!points.empty()) reference /= static_cast<float>(points.size());
    // Divided by 120, these are the second moments of the unit corner tetrahedron, which A maps
    // onto each real one.
    const glm::dmat3 canonical(2.0, 1.0, 1.0, 1.0, 2.0, 1.0, 1.0, 1.0, 2.0);
    double volume = 0.0;
    glm::dvec3 weighted(0.0);
    glm::dmat3 covariance(0.0);
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const glm::dvec3 a = glm::dvec3(points[triangles[t]] - reference);
        const glm::dvec3 b = glm::dvec3(points[triangles[t + 1]] - reference);
        const glm::dvec3 c = glm::dvec3(points[triangles[t + 2]] - reference);
        // Six times the signed volume, so parts counted outside the solid cancel. The centroid, (a
        // + b + c) / 4, then gives the factor 1/24 below.
        const double det = glm::dot(a, glm::cross(b, c));
        const glm::dmat3 A(a, b, c);
        volume += det / 6.0;
        weighted += det / 24.0 * (a + b + c);
        covariance += det / 120.0 * (A * canonical * glm::transpose(A));
    }
    MassProperties p;
    // An empty or flat mesh has no volume to divide by and returns the default properties.
    if (std::abs(volume) < 1e-12) return p;
    if (volume < 0.0) {  // clockwise winding: every term flips sign
        volume = -volume;
        weighted = -weighted;
        covariance = -covariance;
    }
    const glm::dvec3 centroid = weighted / volume;
    // Moves the second moments from the reference point to the centroid.
    covariance -= volume * glm::outerProduct(centroid, centroid);
    const double trace = covariance[0][0] + covariance[1][1] + covariance[2][2];
    p.volume = static_cast<float>(volume);
    p.centroid = reference + Vector3(centroid);
    // For a unit cube the covariance is 1/12 per axis and the trace 1/4, giving 1/6 as in Box.
    p.inertia = glm::mat3(trace * glm::dmat3(1.0) - covariance);
    return p;
}

MassProperties MassProperties::Transformed(const Pose& pose) const {
    MassProperties p = *this;
    const glm::mat3 r = glm::mat3_cast(pose.rotation);
    p.centroid = pose.Apply(centroid);
    // Rotation alone changes the tensor, since it is taken about the centroid, which moves along.
    p.inertia = r * inertia * glm::transpose(r);
    return p;
}

void MassProperties::Add(const MassProperties& other) {
    const float total = volume + other.volume;
    // Avoids dividing by zero when neither side has volume.
    if (total <= 0.0f) return;
    const Vector3 c = (centroid * volume + other.centroid * other.volume) / total;
    // Uses the old centroid and volume, so it must precede their update. Volumes 1 and 3 at x = 0
    // and 4 meet at x = 3, which adds 9 + 3 = 12 about y and z.
    inertia = inertia + Offset(volume, centroid - c) + other.inertia + Offset(other.volume, other.centroid - c);
    centroid = c;
    volume = total;
}

// Returns moments and axes such that R · diag(moments) · Rᵀ restores the tensor. The moments are
// not sorted.
void MassProperties::Diagonalize(const glm::mat3& tensor, Vector3& moments, Quaternion& axes) {
    // Cyclic Jacobi rotations on a symmetric 3 × 3 matrix.
    glm::dmat3 a(tensor);
    glm::dmat3 v(1.0);
    // Makes the tolerances relative to the tensor's size; the tiny floor keeps the scale above
    // zero for a zero tensor.
    const double scale = std::max({std::abs(a[0][0]), std::abs(a[1][1]), std::abs(a[2][2]), 1e-30});
    for (int sweep = 0; sweep < 24; ++sweep) {
        const double off = std::abs(a[1][0]) + std::abs(a[2][0]) + std::abs(a[2][1]);
        if (off <= 1e-9 * scale) break;
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q) {
                if (std::abs(a[q][p]) <= 1e-12 * scale) continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[q][p]);
                // The smaller root of t² + 2θt − 1 = 0 keeps the turn within 45°. Equal diagonals
                // of 2 with 1 off the diagonal give θ = 0, t = 1 and moments 1 and 3.
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::abs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                glm::dmat3 j(1.0);
                j[p][p] = c;
                j[q][q] = c;
                j[q][p] = s;   // column q, row p
                j[p][q] = -s;  // column p, row q
                a = glm::transpose(j) * a * j;
                v = v * j;
            }
    }
    // A quaternion cannot hold a mirrored frame; a negated column is still a principal axis.
    if (glm::determinant(v) < 0.0) v[2] = -v[2];
    moments = Vector3(a[0][0], a[1][1], a[2][2]);
    axes = glm::normalize(glm::quat_cast(glm::mat3(v)));
}

}  // namespace Engine
