#pragma once
// Conversions between the engine's GLM types and Bullet's (both 32-bit floats here). Private to
// the physics sources: no public engine header includes Bullet.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/Math.h"
#include "engine/core/Pose.h"

namespace Engine::BulletMath {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

inline btTransform ToBt(const Pose& pose) { return ToBt(pose.position, pose.rotation); }
inline Pose FromBt(const btTransform& t) {
    return {FromBt(t.getOrigin()), glm::normalize(FromBt(t.getRotation()))};
}

}  // namespace Engine::BulletMath
