#pragma once
// The engine's math conventions: y up, +z forward, left-handed, angles in degrees where the
// designer sees them. Vectors and quaternions are GLM's 32-bit types; the renderer converts to
// OpenGL's right-handed clip space once, in the camera.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace Math {

inline constexpr float Pi = 3.14159265358979f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

// Vectors this short have no usable direction and normalise to zero.
inline constexpr float NormalizeEpsilon = 1e-5f;
// Two vectors are the same point when their squared difference is below this.
inline constexpr float ApproxEqualSqrEpsilon = 9.9999994e-11f;

inline Vector3 Normalize(const Vector3& v) {
    const float length = glm::length(v);
    return length > NormalizeEpsilon ? v / length : Vector3(0.0f);
}

inline Vector2 Normalize(const Vector2& v) {
    const float length = glm::length(v);
    return length > NormalizeEpsilon ? v / length : Vector2(0.0f);
}

inline float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }

inline bool ApproxEqual(const Vector3& a, const Vector3& b) {
    return SqrMagnitude(a - b) < ApproxEqualSqrEpsilon;
}

// Identity has the quaternion's w first in GLM's constructor; this spells the intent.
inline Quaternion Identity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }

inline Vector3 Forward(const Quaternion& q) { return q * Vector3(0.0f, 0.0f, 1.0f); }
inline Vector3 Up(const Quaternion& q) { return q * Vector3(0.0f, 1.0f, 0.0f); }
inline Vector3 Right(const Quaternion& q) { return q * Vector3(1.0f, 0.0f, 0.0f); }

// Rotation whose forward (+z) is `forward` and whose up lies in the plane of `forward` and `up`.
// A zero forward gives the identity; an up parallel to forward picks another up.
inline Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0)) {
    const Vector3 f = Normalize(forward);
    if (f == Vector3(0.0f)) return Identity();
    Vector3 r = glm::cross(up, f);
    if (SqrMagnitude(r) < 1e-12f) {
        // Up is parallel to forward: take the rotation that turns +z onto forward.
        r = glm::cross(std::abs(f.y) < 0.999f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    // Columns are the images of +x, +y, +z: a left-handed basis (x = up × forward).
    const glm::mat3 basis(r, u, f);
    return glm::normalize(glm::quat_cast(basis));
}

// Shortest rotation turning direction `from` onto direction `to`.
inline Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = Normalize(from);
    const Vector3 b = Normalize(to);
    if (a == Vector3(0.0f) || b == Vector3(0.0f)) return Identity();
    return glm::rotation(a, b);
}

inline Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    return glm::slerp(a, b, t);
}

inline Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Deg2Rad, Normalize(axis));
}

// Euler angles in degrees, applied z, then x, then y (the designer's convention).
inline Quaternion Euler(const Vector3& degrees) {
    const Quaternion qx = glm::angleAxis(degrees.x * Deg2Rad, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(degrees.y * Deg2Rad, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(degrees.z * Deg2Rad, Vector3(0, 0, 1));
    return qy * qx * qz;
}

inline Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
    return direction - 2.0f * glm::dot(direction, normal) * normal;
}

inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * glm::clamp(t, 0.0f, 1.0f);
}

// Translation, rotation and scale as one affine matrix.
inline Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4x4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(position, 1.0f);
    return m;
}

}  // namespace Math
}  // namespace Engine
