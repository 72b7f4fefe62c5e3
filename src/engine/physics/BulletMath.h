#pragma once
// Conversions between the engine's GLM types and Bullet's (both 32-bit floats here).

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/Math.h"

namespace Engine::BulletMath {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

// A rigid pose (position and rotation) in engine types.
struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation = Math::Identity();

    Pose operator*(const Pose& local) const {
        return {position + rotation * local.position, glm::normalize(rotation * local.rotation)};
    }
    Pose Inverse() const {
        const Quaternion inv = glm::inverse(rotation);
        return {inv * -position, inv};
    }
    Vector3 Apply(const Vector3& point) const { return position + rotation * point; }
    btTransform ToBt() const { return BulletMath::ToBt(position, rotation); }
    static Pose FromBt(const btTransform& t) {
        return {BulletMath::FromBt(t.getOrigin()), glm::normalize(BulletMath::FromBt(t.getRotation()))};
    }
};

}  // namespace Engine::BulletMath
