// Joints as Bullet constraints between the bodies' centre-of-mass frames, rebuilt whenever a
// body's frame moves, and their springs as torque pairs before each step.

#include <algorithm>

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletDynamics/Featherstone/btMultiBodyDynamicsWorld.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Joint.h"
#include "engine/physics/JointFrame.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

using BulletMath::ToBt;


namespace {

// Leaves the transform's scale out, so poses built here can be inverted and chained as pure
// rotation plus offset.
Pose RigidPose(const Transform& t) { return {t.Position(), t.Rotation()}; }

// Joint frame rotation in the body object's rotation: x = axis for a ball, z = axis for a hinge.
Quaternion FrameRotation(const Joint& joint) {
    // The ball frame has the joint axis as its x column, which is the twist axis of Bullet's
    // cone-twist constraint.
    const Quaternion ball = JointFrame(joint.axis, joint.secondaryAxis);
    if (joint.type != Joint::Type::Hinge) return ball;
    const glm::mat3 m = glm::mat3_cast(ball);
    // Bullet's hinge turns about z, so the columns are cycled to put the axis last. Cycling,
    // unlike swapping two columns, keeps the matrix a proper rotation. With an identity ball frame
    // the new columns are y, z, x, so local z maps onto the old x.
    return glm::normalize(glm::quat_cast(glm::mat3(m[1], m[2], m[0])));
}

bool Usable(const Rigidbody* body) { return body && body->Alive() && body->InWorld(); }

}  // namespace

// Registers the joint without building anything: the constraint appears when RebuildJoints next
// runs. The list holds a plain pointer, so RemoveJoint must run before the joint is destroyed.
void PhysicsWorld::AddJoint(Joint& joint) {
    if (joint.inWorld) return;
    joint.inWorld = true;
    joint.dirty = true;
    joints.push_back(&joint);
    jointsDirty = true;
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
    if (!joint.inWorld) return;
    // Bullet keeps a raw pointer to the constraint, so it has to leave the world before the reset
    // below frees it.
    if (joint.constraint) dynamicsWorld->removeConstraint(joint.constraint.get());
    joint.constraint.reset();
    joint.inWorld = false;
    std::erase(joints, &joint);
}

void PhysicsWorld::DropConstraints(const PhysicsBody& body) {
    for (Joint* j : joints) {
        // Compares with the bodies the constraint was built on, not the joint's current ones,
        // because those are what Bullet still refers to.
        if (!j->constraint || (j->builtBody != &body && j->builtConnected != &body)) continue;
        dynamicsWorld->removeConstraint(j->constraint.get());
        j->constraint.reset();
        // The joint stays listed without a constraint, which is enough for RebuildJoints to try it
        // again.
        jointsDirty = true;
    }
}

void PhysicsWorld::RebuildJoints() {
    jointsDirty = false;
    for (Joint* j : joints) {
        Rigidbody* a = j->Body();
        Rigidbody* b = j->connectedBody.Get();
        // A connected body that is gone or out of the world frees the joint; none means the world.
        const bool wantsWorld = !j->connectedBody.LifeToken();
        // A joint from a body to itself counts as unusable, as does one whose own body is missing.
        const bool usable = Usable(a) && (wantsWorld || Usable(b)) && a != b;
        // Packs both shape versions into one number, the connected body's shifted up by 20 bits: 3
        // and 2 give 3 + 2 * 1048576 = 2097155. A mismatch with builtVersion forces a rebuild, as
        // the centre-of-mass frames may have moved.
        const std::uint64_t version = (a ? a->shapeVersion : 0) + (b ? b->shapeVersion << 20 : 0);
        if (j->constraint && !j->dirty && usable && j->builtBody == a && j->builtConnected == b &&
            j->builtVersion == version)
            continue;
        if (j->constraint) dynamicsWorld->removeConstraint(j->constraint.get());
        j->constraint.reset();
        j->dirty = false;
        // An unusable joint keeps no constraint, so the skip test above fails for it and a later
        // pass tries it again.
        if (!usable) {
            if (!a && j->IsActiveAndEnabled()) Log::Warning("Joint on " + j->Owner().Name() + ": no Rigidbody on its object");
            continue;
        }

        // Frames in each body's rigid frame; the connected side keeps the rest pose of the first build.
        const Transform& ta = a->GetTransform();
        const Pose rigidA = RigidPose(ta);
        const Pose rigidB = b ? RigidPose(b->GetTransform()) : Pose{};
        // The anchor goes through the full transform, scale included, while the frame's
        // orientation uses rotation alone.
        const Pose frameWorld = {ta.TransformPoint(j->anchor), ta.Rotation() * FrameRotation(*j)};
        const Pose frameA = rigidA.Inverse() * frameWorld;
        // Captured once. If a rebuild took the rest pose again while the joint was bent, the bent
        // pose would become the new zero for limits and springs.
        if (!j->restCaptured) {
            if (j->autoConfigureConnectedAnchor)
                j->connectedAnchor = b ? b->GetTransform().InverseTransformPoint(frameWorld.position) : frameWorld.position;
            j->connectedRestRotation = glm::inverse(rigidB.rotation) * frameWorld.rotation;
            j->restCaptured = true;
        }
        // connectedAnchor is in the connected object's local space, or in world space when there
        // is no connected body.
        const Vector3 connectedWorld = b ? b->GetTransform().TransformPoint(j->connectedAnchor) : j->connectedAnchor;
        const Pose frameB = {rigidB.Inverse().Apply(connectedWorld), j->connectedRestRotation};
        // Bullet measures constraint frames from the centre of mass, not from the object's origin,
        // hence the change through comFrame.
        const btTransform inA = ToBt(a->comFrame.Inverse() * frameA);
        const btTransform inB = ToBt(b ? b->comFrame.Inverse() * frameB : frameB);
        btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();

        if (j->type == Joint::Type::Hinge) {
            auto hinge = std::make_unique<btHingeConstraint>(*a->body, bodyB, inA, inB);
            // A range covering the full turn from -Pi to Pi sets no limit, and Bullet's hinge then
            // turns freely.
            if (j->lowLimit > -Math::Pi || j->highLimit < Math::Pi)
                hinge->setLimit(j->lowLimit, j->highLimit, j->softness, j->bias, j->relaxation);
            j->constraint = std::move(hinge);
        } else {
            auto cone = std::make_unique<btConeTwistConstraint>(*a->body, bodyB, inA, inB);
            // Negative limits become 0, and Pi becomes about 3.11, just short of a half turn.
            const auto span = [](float limit) { return std::clamp(limit, 0.0f, Math::Pi * 0.99f); };
            // Bullet's order is swing span 1 (about z), swing span 2 (about y), then twist (about
            // x), so swingLimit2 goes first. Exchanging them would turn an uneven cone by 90
            // degrees.
            cone->setLimit(span(j->swingLimit2), span(j->swingLimit1), span(j->twistLimit), j->softness, j->bias,
                           j->relaxation);
            j->constraint = std::move(cone);
        }
        // Bullet's flag means "disable collisions between the linked bodies", hence the negation.
        dynamicsWorld->addConstraint(j->constraint.get(), !j->enableCollision);
        j->builtBody = a;
        j->builtConnected = b;
        j->builtVersion = version;
    }
}

void PhysicsWorld::ApplyJointSprings() {
    for (Joint* j : joints) {
        if (!j->constraint || (j->spring == 0.0f && j->damper == 0.0f)) continue;
        // Not null here: RebuildJoints creates a constraint only with a usable body A, and records
        // it in builtBody.
        Rigidbody* a = j->builtBody;
        Rigidbody* b = j->builtConnected;
        // Rotation taking A's joint frame onto the connected side's rest frame, as a vector.
        const Transform& ta = a->GetTransform();
        const Quaternion frameA = ta.Rotation() * FrameRotation(*j);
        const Quaternion frameB = (b ? b->GetTransform().Rotation() : Math::Identity()) * j->connectedRestRotation;
        Quaternion delta = glm::normalize(frameB * glm::inverse(frameA));
        // A quaternion and its negative are the same rotation; a non-negative w picks the shorter
        // way. A 270 degree turn has w = -0.707 and becomes 90 degrees the other way.
        if (delta.w < 0.0f) delta = -delta;
        // The vector part's length is the sine of the half angle and w its cosine: 0.707 and 0.707
        // give 2 * 0.785 = 1.57 radians.
        const float angle = 2.0f * std::atan2(glm::length(Vector3(delta.x, delta.y, delta.z)), delta.w);
        const Vector3 error = Math::Normalize(Vector3(delta.x, delta.y, delta.z)) * angle;
        const Vector3 relative = a->AngularVelocity() - (b ? b->AngularVelocity() : Vector3(0.0f));
        Vector3 torque = error * j->spring - relative * j->damper;
        if (j->type == Joint::Type::Hinge) {
            const Vector3 hingeAxis = frameA * Vector3(0, 0, 1);
            // Keeps the part along the hinge axis; the constraint itself holds the other two
            // directions.
            torque = hingeAxis * glm::dot(torque, hingeAxis);
        }
        a->AddTorque(torque);
        // The opposite torque keeps the pair from adding net spin. Without a connected body the
        // world takes the reaction.
        if (b) b->AddTorque(-torque);
    }
}

}  // namespace Engine
