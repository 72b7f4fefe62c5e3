#pragma once
// A link of an articulation (a Bullet multibody). The links of one articulation are the enabled
// ArticulatedBody components of a subtree: the top one is the root, every other link is joined
// to the nearest link above it at its anchor. Removing, re-parenting or copying links rebuilds
// the articulation before the next step or query; a copied subtree's top link becomes the root
// of a new, free articulation. The pose when a link is first built is its joint's rest pose.

#include <cstdint>

#include "engine/physics/PhysicsBody.h"

class btMultiBodyLinkCollider;

namespace Engine {

struct Articulation;

class ArticulatedBody final : public PhysicsBody {
public:
    enum class JointType { Fixed, Spherical, Revolute };

    // Designer settings (mass, centre of mass and angular limit come from PhysicsBody).
    JointType jointType = JointType::Spherical;
    Vector3 anchorPosition{0.0f};  // joint pivot, local to this object (scaled like TransformPoint)
    Vector3 axis{1.0f, 0.0f, 0.0f};  // revolute axis, or the twist axis of a spherical joint (local)
    Vector3 secondaryAxis{0.0f, 1.0f, 0.0f};  // spherical: first swing axis, local (made perpendicular to axis)
    // Spherical limits off the rest pose, either way (≥ π: free). The swing stays inside an
    // elliptic cone: swingLimit1 about secondaryAxis, swingLimit2 about axis × secondaryAxis.
    float swingLimit1 = Math::Pi;  // rad
    float swingLimit2 = Math::Pi;  // rad
    float twistLimit = Math::Pi;   // rad, about `axis`
    float lowLimit = -Math::Pi;    // rad, revolute range (the whole circle: free)
    float highLimit = Math::Pi;
    bool immovable = false;        // root only: fixed in the world
    float linearDamping = 0.05f;   // 1/s, v ← v · clamp(1 − d · dt, 0, 1)
    float angularDamping = 0.05f;  // 1/s, the same law for the joint and root rotation rates

    template <class Archive> void Fields(Archive& ar) {
        ar("mass", mass);
        ar("jointType", jointType);
        ar("anchorPosition", anchorPosition);
        ar("axis", axis);
        ar("secondaryAxis", secondaryAxis);
        ar("swingLimit1", swingLimit1);
        ar("swingLimit2", swingLimit2);
        ar("twistLimit", twistLimit);
        ar("lowLimit", lowLimit);
        ar("highLimit", highLimit);
        ar("immovable", immovable);
        ar("linearDamping", linearDamping);
        ar("angularDamping", angularDamping);
        ar("maxAngularVelocity", maxAngularVelocity);
        ar("customCenterOfMass", customCenterOfMass);
        ar("centerOfMass", centerOfMass);
    }

    ArticulatedBody();
    ~ArticulatedBody() override;

    // No enabled link above it: the root of its articulation.
    bool IsRoot() const;
    bool Immovable() const { return immovable; }
    void SetImmovable(bool value);
    const Vector3& AnchorPosition() const { return anchorPosition; }
    void SetLinearDamping(float value) { linearDamping = value; }
    void SetAngularDamping(float value) { angularDamping = value; }
    float LinearDamping() const { return linearDamping; }
    float AngularDamping() const { return angularDamping; }
    // Joint settings changed: the articulation is rebuilt before the next step.
    void MarkJointDirty();

    // The root takes any velocity. Other links move as their joint allows: a write sets the
    // joint's rate so that this link gets as much of the asked velocity as the joint can give,
    // and the value read back is the link's resulting velocity.
    Vector3 Velocity() const override;
    Vector3 AngularVelocity() const override;
    void SetVelocity(const Vector3& value) override;
    void SetAngularVelocity(const Vector3& value) override;
    bool IsSimulated() const override;

private:
    friend class PhysicsWorld;
    btCollisionObject* CollisionObject() const override;

    Articulation* articulation = nullptr;
    int linkIndex = -1;  // −1: the multibody's base
    btMultiBodyLinkCollider* linkCollider = nullptr;
    // World velocities at the centre of mass, kept while no articulation holds the link.
    Vector3 velocity{0.0f};
    Vector3 angularVelocity{0.0f};
    bool restCaptured = false;
    Quaternion restRotation = Math::Identity();  // this object's rotation in its parent link's, at rest
};

}  // namespace Engine
