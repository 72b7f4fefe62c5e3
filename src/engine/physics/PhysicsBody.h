#pragma once
// What rigid bodies and articulation links share: mass, centre of mass and inertia from their
// colliders, the colliders that belong to them, and forces kept until the next step.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Pose.h"
#include "engine/physics/ForceMode.h"

class btCollisionObject;
class btCollisionShape;
class btCompoundShape;

namespace Engine {

class ArticulatedBody;
class Collider;
class PhysicsWorld;
class Rigidbody;

class PhysicsBody : public Component {
public:
    // Designer settings, shared by both body kinds.
    float mass = 1.0f;                  // kg
    float maxAngularVelocity = 7.0f;    // rad/s; angular speed is clamped to it after each step
    bool customCenterOfMass = false;    // use centerOfMass instead of the colliders' centroid
    Vector3 centerOfMass{0.0f};         // local to the body's object (scaled like TransformPoint)

    ~PhysicsBody() override;

    float Mass() const { return mass; }
    // Keeps the centre of mass; the inertia scales with the mass.
    void SetMass(float value);
    float MaxAngularVelocity() const { return maxAngularVelocity; }
    void SetMaxAngularVelocity(float value) { maxAngularVelocity = value; }

    // From the colliders (solid ones, uniform density) unless a centre was set.
    Vector3 LocalCenterOfMass() const;
    Vector3 WorldCenterOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    // The centre-of-mass frame (principal axes) relative to the object's world position and rotation.
    const Pose& InertiaFrame() const { return comFrame; }
    // Principal moments of inertia (kg·m²) and their axes relative to the body's object.
    Vector3 InertiaTensor() const;
    Quaternion InertiaTensorRotation() const;

    virtual Vector3 Velocity() const = 0;
    virtual Vector3 AngularVelocity() const = 0;
    virtual void SetVelocity(const Vector3& value) = 0;
    virtual void SetAngularVelocity(const Vector3& value) = 0;
    // Velocity of the body's material at world point `point`.
    Vector3 GetPointVelocity(const Vector3& point) const;

    // Kept until the next Physics::Simulate (see ForceMode).
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // The force, plus the torque (point − world centre of mass) × force, in the same mode.
    void AddForceAtPosition(const Vector3& force, const Vector3& point, ForceMode mode = ForceMode::Force);
    // Turns the impulses and velocity changes added since the last step into velocity now, at the
    // present mass and inertia. For a body about to change its mass (split in two, say): kept until
    // the step, an impulse meant for the whole body would act on what is left of it.
    void ApplyAddedImpulses();

    // Solid colliders that belong to this body, in the order of its compound shape.
    const std::vector<Collider*>& Colliders() const { return colliders; }
    // In the physics world now (active object, enabled component).
    bool InWorld() const { return inWorld; }

    // Whether the simulation moves this body (false for kinematic or immovable ones).
    virtual bool IsSimulated() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    friend class PhysicsWorld;

    // Pushes changed designer values into the simulation at the next sync.
    void MarkDirty();
    virtual btCollisionObject* CollisionObject() const = 0;

    // Accumulated since the last step, by mode: [0] Force, [1] Acceleration, [2] Impulse, [3] VelocityChange.
    Vector3 linearAdded[4]{};
    Vector3 angularAdded[4]{};
    bool hasAdded = false;
    // The velocity change the added forces and torques make over a step of dt.
    void TakeAdded(float dt, Vector3& dv, Vector3& dw);
    // World inverse inertia, and inertia, applied to a vector.
    Vector3 ApplyInverseInertia(const Vector3& v) const;
    Vector3 ApplyInertia(const Vector3& v) const;

    // The pose of the centre-of-mass frame (principal axes) relative to the object's rigid pose.
    Pose comFrame;
    bool comAtOrigin = true;  // comFrame is the identity (saves work in every write-back)
    Vector3 inertiaPerMass{1.0f / 6.0f};  // principal moments ÷ mass
    // Solid colliders in compound order, and the shapes the simulation uses.
    std::vector<Collider*> colliders;
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;  // compound, or the single collider's own shape
    bool inWorld = false;
    bool shapeDirty = true;
    bool dirty = true;
    int depth = 0;  // ancestors in the hierarchy: parents write their poses back first
    std::uint64_t lastChange = ~0ull;
    std::uint32_t id = 0;
    Rigidbody* rigid = nullptr;  // this, when it is a rigid body (saves a cast per body per step)
    ArticulatedBody* link = nullptr;  // this, when it is an articulation link
    std::uint64_t shapeVersion = 0;  // bumped whenever the centre-of-mass frame may have moved
    // Velocities at the start of the last step (for the relative velocity of its contacts).
    Vector3 stepVelocity{0.0f};
    Vector3 stepAngularVelocity{0.0f};
};

}  // namespace Engine
