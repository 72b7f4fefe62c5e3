/*
 * Owns the Bullet body behind a game object and keeps its state in two places: the pose lives in
 * the object's transform, the velocities in the Bullet body. The constructor builds a body around
 * an empty compound shape with placeholder mass. Switching gravity or kinematic mode marks the
 * body dirty.
 */
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

using BulletMath::FromBt;
using BulletMath::ToBt;

Rigidbody::Rigidbody() {
    rigid = this;
    compound = std::make_unique<btCompoundShape>();
    shape = compound.get();
    // Bullet keeps the raw shape pointer; the inherited compound outlives body because derived
    // members are destroyed first. A mass of zero would make the body static.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, btVector3(0.1f, 0.1f, 0.1f));
    body = std::make_unique<btRigidBody>(info);
    // The user pointer is untyped, so it must be read back as PhysicsBody*, the type stored here.
    body->setUserPointer(static_cast<PhysicsBody*>(this));
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setDamping(0.0f, 0.0f);
    body->setSleepingThresholds(0.0f, 0.0f);
}

Rigidbody::~Rigidbody() {
    // Must come before the members are destroyed, while body still exists.
    if (inWorld) PhysicsWorld::Get().RemoveBody(*this);
}

btCollisionObject* Rigidbody::CollisionObject() const { return body.get(); }

void Rigidbody::SetUseGravity(bool value) {
    useGravity = value;
    MarkDirty();
}

void Rigidbody::SetKinematic(bool value) {
    if (isKinematic == value) return;
    isKinematic = value;
    if (value) {
        // Cleared here because the velocity setters ignore writes once the body is kinematic.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    }
    MarkDirty();
}

Vector3 Rigidbody::Position() const { return GetTransform().Position(); }

Quaternion Rigidbody::Rotation() const { return GetTransform().Rotation(); }

void Rigidbody::SetPosition(const Vector3& value) { GetTransform().SetPosition(value); }

void Rigidbody::SetRotation(const Quaternion& value) { GetTransform().SetRotation(value); }

Vector3 Rigidbody::Velocity() const { return FromBt(body->getLinearVelocity()); }

Vector3 Rigidbody::AngularVelocity() const { return FromBt(body->getAngularVelocity()); }

void Rigidbody::SetVelocity(const Vector3& value) {
    if (isKinematic) return;
    body->setLinearVelocity(ToBt(value));
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    if (isKinematic) return;
    body->setAngularVelocity(ToBt(value));
}

}  // namespace Engine
