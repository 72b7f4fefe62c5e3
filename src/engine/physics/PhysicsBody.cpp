/*
 * Keeps the mass data and the pending forces of a body. Setters store the designer values and mark
 * the body dirty; getters of derived values run SyncStructure first, so that they reflect collider
 * and mass changes still waiting. Forces and torques are summed per mode and become a velocity
 * change in TakeAdded, or ahead of the step, for the impulse modes, in ApplyAddedImpulses.
 */
#include "engine/physics/PhysicsBody.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

// Defined here because the owned btCompoundShape is an incomplete type in the header.
PhysicsBody::~PhysicsBody() = default;

void PhysicsBody::OnEnable() { PhysicsWorld::Get().AddBody(*this); }

void PhysicsBody::OnDisable() { PhysicsWorld::Get().RemoveBody(*this); }

void PhysicsBody::MarkDirty() {
    // A body outside the world needs no mark: AddBody marks it dirty when it enters.
    if (inWorld) PhysicsWorld::Get().MarkBodyDirty(*this);
}

void PhysicsBody::SetMass(float value) {
    // Written as a negated test so that NaN is caught as well.
    if (!(value > 0.0f)) {
        Log::Warning("SetMass on " + (GetGameObject() ? Owner().Name() : std::string("?")) + ": mass " +
                     std::to_string(value) + " is not positive; using 1e-7 kg");
        value = 1e-7f;
    }
    mass = value;
    MarkDirty();
}

Vector3 PhysicsBody::LocalCenterOfMass() const {
    if (inWorld) PhysicsWorld::Get().SyncStructure();
    if (customCenterOfMass) return centerOfMass;
    return GetTransform().InverseTransformPoint(WorldCenterOfMass());
}

Vector3 PhysicsBody::WorldCenterOfMass() const {
    if (inWorld) PhysicsWorld::Get().SyncStructure();
    const Transform& t = GetTransform();
    // Outside the world comFrame is not kept up to date, so a custom centre is read from the
    // designer value.
    if (!inWorld && customCenterOfMass) return t.TransformPoint(centerOfMass);
    // comFrame already contains the object's scale, so only rotation and translation are applied
    // here.
    return t.Position() + t.Rotation() * comFrame.position;
}

void PhysicsBody::SetCenterOfMass(const Vector3& local) {
    customCenterOfMass = true;
    centerOfMass = local;
    MarkDirty();
}

void PhysicsBody::ResetCenterOfMass() {
    customCenterOfMass = false;
    MarkDirty();
}

Vector3 PhysicsBody::InertiaTensor() const {
    if (inWorld) PhysicsWorld::Get().SyncStructure();
    return inertiaPerMass * mass;
}

Quaternion PhysicsBody::InertiaTensorRotation() const {
    if (inWorld) PhysicsWorld::Get().SyncStructure();
    return comFrame.rotation;
}

Vector3 PhysicsBody::GetPointVelocity(const Vector3& point) const {
    // Spinning at 2 rad/s about y, a point 1 m along x from the centre gains (0, 0, −2) m/s.
    return Velocity() + glm::cross(AngularVelocity(), point - WorldCenterOfMass());
}

void PhysicsBody::AddForce(const Vector3& force, ForceMode mode) {
    linearAdded[static_cast<int>(mode)] += force;
    hasAdded = true;
}

void PhysicsBody::AddTorque(const Vector3& torque, ForceMode mode) {
    angularAdded[static_cast<int>(mode)] += torque;
    hasAdded = true;
}

void PhysicsBody::AddForceAtPosition(const Vector3& force, const Vector3& point, ForceMode mode) {
    AddForce(force, mode);
    // The lever arm is taken at the time of the call; moving the body before the step does not
    // change the torque.
    AddTorque(glm::cross(point - WorldCenterOfMass(), force), mode);
}

void PhysicsBody::ApplyAddedImpulses() {
    if (!hasAdded) return;
    constexpr int impulse = static_cast<int>(ForceMode::Impulse), change = static_cast<int>(ForceMode::VelocityChange);
    // The simulation's inertia must be the present one.
    if (inWorld) PhysicsWorld::Get().SyncStructure();
    const float inverseMass = mass > 0.0f ? 1.0f / mass : 0.0f;
    const Vector3 dv = linearAdded[impulse] * inverseMass + linearAdded[change];
    const Vector3 dw = ApplyInverseInertia(angularAdded[impulse]) + angularAdded[change];
    // Only the two instant modes are emptied. Forces and accelerations need dt and stay for
    // TakeAdded, which is why hasAdded stays set.
    linearAdded[impulse] = linearAdded[change] = angularAdded[impulse] = angularAdded[change] = Vector3(0.0f);
    // A body the simulation does not move loses its impulses here instead of keeping them.
    if (!IsSimulated()) return;
    SetVelocity(Velocity() + dv);
    SetAngularVelocity(AngularVelocity() + dw);
}

Vector3 PhysicsBody::ApplyInverseInertia(const Vector3& v) const {
    // Bullet keeps the world tensor of a simulated rigid body up to date.
    if (rigid && !rigid->isKinematic && inWorld)
        return BulletMath::FromBt(rigid->body->getInvInertiaTensorWorld() * BulletMath::ToBt(v));
    // World inverse inertia: R diag(1 / I) Rᵀ with R the principal axes in world space.
    const Quaternion axes = GetTransform().Rotation() * comFrame.rotation;
    const Vector3 local = glm::inverse(axes) * v;
    const Vector3 moments = inertiaPerMass * mass;
    Vector3 scaled(0.0f);
    // An axis without a moment gets no rotation, which avoids a division by zero.
    for (int i = 0; i < 3; ++i) scaled[i] = moments[i] > 0.0f ? local[i] / moments[i] : 0.0f;
    return axes * scaled;
}

Vector3 PhysicsBody::ApplyInertia(const Vector3& v) const {
    const Quaternion axes = GetTransform().Rotation() * comFrame.rotation;
    return axes * ((glm::inverse(axes) * v) * (inertiaPerMass * mass));
}

void PhysicsBody::TakeAdded(float dt, Vector3& dv, Vector3& dw) {
    dv = Vector3(0.0f);
    dw = Vector3(0.0f);
    if (!hasAdded) return;
    const float inverseMass = mass > 0.0f ? 1.0f / mass : 0.0f;
    // With dt 0.02 and mass 2, a value of 10 adds 0.1 m/s as a force, 0.2 as an acceleration, 5 as
    // an impulse and 10 as a velocity change.
    dv = (linearAdded[0] * dt + linearAdded[2]) * inverseMass + linearAdded[1] * dt + linearAdded[3];
    dw = ApplyInverseInertia(angularAdded[0] * dt + angularAdded[2]) + angularAdded[1] * dt + angularAdded[3];
    for (int i = 0; i < 4; ++i) linearAdded[i] = angularAdded[i] = Vector3(0.0f);
    hasAdded = false;
}

}  // namespace Engine
