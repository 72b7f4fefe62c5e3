/*
 * Connects a component to one link of a Bullet multibody and translates world-space velocities
 * into joint rates. Until an articulation exists, the setters only store their values. Afterwards
 * they write to the multibody and call PhysicsWorld::ReadLinkVelocities, because the getters
 * return stored fields and not Bullet's state. A base takes velocities directly, while any other
 * link can move only as its joint allows.
 */
#include "engine/physics/ArticulatedBody.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Featherstone/btMultiBody.h>
#include <BulletDynamics/Featherstone/btMultiBodyLinkCollider.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

using BulletMath::FromBt;
using BulletMath::ToBt;

ArticulatedBody::ArticulatedBody() {
    link = this;
    compound = std::make_unique<btCompoundShape>();
    // `compound` owns the shape and `shape` is only a plain pointer to it, so the two must be
    // changed together.
    shape = compound.get();
}

ArticulatedBody::~ArticulatedBody() {
    if (inWorld) PhysicsWorld::Get().RemoveBody(*this);
}

btCollisionObject* ArticulatedBody::CollisionObject() const { return linkCollider; }

bool ArticulatedBody::IsRoot() const {
    // Only ancestors count, not other components on the same object; without a game object the
    // loop is skipped and the body is a root.
    for (const GameObject* o = GetGameObject() ? Owner().Parent() : nullptr; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (auto* other = dynamic_cast<const ArticulatedBody*>(c.get()))
                if (other->Alive() && other->InWorld()) return false;
    return true;
}

// Immovable matters only for the base: the flag on a link with index 2 leaves it simulated. Before
// an articulation exists, the hierarchy decides which body is the base.
bool ArticulatedBody::IsSimulated() const { return !(immovable && (articulation ? linkIndex < 0 : IsRoot())); }

void ArticulatedBody::SetImmovable(bool value) {
    immovable = value;
    MarkJointDirty();
}

void ArticulatedBody::MarkJointDirty() {
    if (inWorld) PhysicsWorld::Get().MarkArticulationDirty();
}

Vector3 ArticulatedBody::Velocity() const { return velocity; }

Vector3 ArticulatedBody::AngularVelocity() const { return angularVelocity; }

void ArticulatedBody::SetVelocity(const Vector3& value) {
    if (!articulation) {
        velocity = value;
        return;
    }
    btMultiBody& mb = *articulation->body;
    if (linkIndex < 0) {
        mb.setBaseVel(ToBt(value));
    } else if (jointType != JointType::Fixed) {
        // The joint turns the link about its pivot: it can give the part of the change that is
        // perpendicular to the lever from the pivot to the centre of mass.
        const Vector3 pivot = GetTransform().TransformPoint(anchorPosition);
        const Vector3 lever = WorldCenterOfMass() - pivot;
        const float length2 = glm::dot(lever, lever);
        // Below a lever of about one millionth of a unit the division would blow up, so the
        // velocity is left as it is.
        if (length2 > 1e-12f) {
            // A lever of (2, 0, 0) and a change of (0, 4, 0) give (0, 0, 8) / 4 = (0, 0, 2), and
            // that turn moves the centre of mass by (0, 4, 0). A change along the lever gives
            // zero.
            const Vector3 turn = glm::cross(lever, value - velocity) / length2;
            SetAngularVelocity(angularVelocity + turn);
            return;
        }
    }
    PhysicsWorld::ReadLinkVelocities(*articulation);
}

void ArticulatedBody::SetAngularVelocity(const Vector3& value) {
    if (!articulation) {
        angularVelocity = value;
        return;
    }
    btMultiBody& mb = *articulation->body;
    if (linkIndex < 0) {
        mb.setBaseOmega(ToBt(value));
    } else if (jointType != JointType::Fixed) {
        // Joint rates are the link's angular velocity relative to its parent, in the link's frame.
        const ArticulatedBody* parent = articulation->links[mb.getParent(linkIndex) + 1];
        const Vector3 relative = value - parent->angularVelocity;
        const Quaternion frame = GetTransform().Rotation() * comFrame.rotation;
        const Vector3 local = glm::inverse(frame) * relative;
        if (jointType == JointType::Spherical) {
            const btScalar rates[3] = {local.x, local.y, local.z};
            mb.setJointVelMultiDof(linkIndex, const_cast<btScalar*>(rates));
        } else {
            const Vector3 hinge = glm::inverse(comFrame.rotation) * Math::Normalize(axis);
            // A single-axis joint takes only the part along its axis: a local (1, 2, 3) with the
            // hinge (0, 0, 1) sets a rate of 3, and the rest is dropped.
            mb.setJointVel(linkIndex, glm::dot(local, hinge));
        }
    }
    PhysicsWorld::ReadLinkVelocities(*articulation);
}

}  // namespace Engine
