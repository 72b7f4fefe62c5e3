// Articulations as Bullet multibodies, rebuilt from the links' current poses and velocities
// whenever their membership, shapes, joints or transforms change.

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Featherstone/btMultiBody.h>
#include <BulletDynamics/Featherstone/btMultiBodyDynamicsWorld.h>
#include <BulletDynamics/Featherstone/btMultiBodyJointLimitConstraint.h>
#include <BulletDynamics/Featherstone/btMultiBodyLinkCollider.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/ArticulatedBody.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/JointFrame.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphericalJointLimit.h"

namespace Engine {

using BulletMath::FromBt;
using BulletMath::ToBt;

// Turns each tree of linked ArticulatedBody objects into one multibody and moves poses and
// velocities between the two. BuildArticulations takes down what exists, groups the links by root
// and hands each group to BuildArticulation. The links themselves carry the motion across:
// TearDown reads velocities out of the old multibody into them, and the build feeds these into the
// new one. ApplyLinkForces loads added motion and damping into the multibody for a step, and
// WriteBackLink copies a link's resulting pose to its Transform. All of it relies on links[0]
// being the base and links[i + 1] being link i.
Articulation::Articulation() = default;
// Defined here because destroying the unique_ptr members needs the complete Bullet types, which
// the header only forward-declares. Members go in reverse order of declaration, so limits and
// colliders, which point at the multibody, are destroyed before it.
Articulation::~Articulation() = default;

namespace {

constexpr int KindBody = 1;  // as in PhysicsWorld.cpp: the user pointer is a PhysicsBody

// World pose of the body's mass frame, which is what Bullet simulates. Only position and rotation
// are taken from the Transform, not its scale. WriteBackLink makes the opposite conversion.
Pose ComPose(const PhysicsBody& body) {
    const Transform& t = body.GetTransform();
    return Pose{t.Position(), t.Rotation()} * body.InertiaFrame();
}

// Starts at the owner's parent, so the link never finds itself, and passes over objects in between
// that hold no live link in the world. A null result means the link is the root of its
// articulation.
ArticulatedBody* ParentLink(const ArticulatedBody& link) {
    for (const GameObject* o = link.Owner().Parent(); o; o = o->Parent())
        for (const auto& c : o->Components())
            if (auto* other = dynamic_cast<ArticulatedBody*>(c.get()))
                if (other->Alive() && other->InWorld()) return other;
    return nullptr;
}

}  // namespace

void PhysicsWorld::ReadLinkVelocities(Articulation& a) {
    btMultiBody& mb = *a.body;
    const int n = mb.getNumLinks();
    btAlignedObjectArray<btVector3> omega, vel;
    // One entry more than there are links, since entry 0 is the base. This also keeps &omega[0]
    // valid for a multibody with no links.
    omega.resize(n + 1);
    vel.resize(n + 1);
    mb.compTreeLinkVelocities(&omega[0], &vel[0]);
    a.links[0]->velocity = FromBt(mb.getBaseVel());
    a.links[0]->angularVelocity = FromBt(mb.getBaseOmega());
    for (int i = 0; i < n; ++i) {
        // Bullet gives link velocities in each link's own frame, so they are rotated into world
        // space. The base velocities above are in world space already.
        a.links[i + 1]->velocity = FromBt(mb.localDirToWorld(i, vel[i + 1]));
        a.links[i + 1]->angularVelocity = FromBt(mb.localDirToWorld(i, omega[i + 1]));
    }
}

// Velocities must be read first, while the multibody still exists. The argument is destroyed by
// the last statement, so a caller must not use it afterwards.
void PhysicsWorld::TearDown(Articulation& a) {
    ReadLinkVelocities(a);
    for (auto& limit : a.limits) dynamicsWorld->removeMultiBodyConstraint(limit.get());
    for (auto& collider : a.colliders) {
        // filterDirty holds raw pointers, so the collider has to leave it before it is freed.
        std::erase(filterDirty, static_cast<btCollisionObject*>(collider.get()));
        dynamicsWorld->removeCollisionObject(collider.get());
    }
    dynamicsWorld->removeMultiBody(a.body.get());
    for (ArticulatedBody* link : a.links) {
        link->articulation = nullptr;
        link->linkIndex = -1;
        link->linkCollider = nullptr;
    }
    // The links are now without a multibody, so a rebuild has to follow even when the caller did
    // not ask for one.
    articulationsDirty = true;
    std::erase_if(articulations, [&](const auto& owned) { return owned.get() == &a; });
}

void PhysicsWorld::BuildArticulations() {
    articulationsDirty = false;
    while (!articulations.empty()) TearDown(*articulations.back());
    // Cleared again because each TearDown sets it. Otherwise every build that replaced something
    // would ask for another.
    articulationsDirty = false;
    // Links of each root, parents before children (the body list is in depth order).
    if (bodiesUnsorted) SortBodies();
    // Works in one pass because a parent is entered before its children. For a chain A, B, C: A is
    // its own root, B looks up A and gets A, C looks up B and gets A, so members[A] becomes A, B,
    // C.
    std::unordered_map<ArticulatedBody*, ArticulatedBody*> rootOf;
    // Kept beside the map so that articulations are built in body order and not in the map's
    // unspecified order.
    std::vector<ArticulatedBody*> roots;
    std::unordered_map<ArticulatedBody*, std::vector<ArticulatedBody*>> members;
    for (PhysicsBody* b : bodies) {
        ArticulatedBody* link = b->link;
        if (!link) continue;
        ArticulatedBody* parent = ParentLink(*link);
        ArticulatedBody* root = parent ? rootOf[parent] : link;
        rootOf[link] = root;
        if (!parent) roots.push_back(link);
        members[root].push_back(link);
    }
    for (ArticulatedBody* root : roots) BuildArticulation(members[root]);
}

// Expects a non-empty list with the root first and parents before children. The parameter hides
// the member of the same name. A single link gives n = 0, a multibody that is only a base.
void PhysicsWorld::BuildArticulation(const std::vector<ArticulatedBody*>& links) {
    auto a = std::make_unique<Articulation>();
    a->links = links;
    const int n = static_cast<int>(links.size()) - 1;
    ArticulatedBody& root = *links[0];
    auto mb = std::make_unique<btMultiBody>(n, root.mass, ToBt(root.inertiaPerMass * root.mass), root.immovable, false);
    const Pose rootCom = ComPose(root);
    mb->setBaseWorldTransform(ToBt(rootCom));

    // Setup: each link's rest rotation relative to its parent, and its pivot offsets.
    std::unordered_map<const ArticulatedBody*, int> index;
    // Bullet names the base as parent index -1.
    index[&root] = -1;
    std::vector<Quaternion> jointRotation(n);  // current rotation off the rest pose, parent → this
    for (int i = 0; i < n; ++i) {
        ArticulatedBody& link = *links[i + 1];
        ArticulatedBody* parent = ParentLink(link);
        // The parent was indexed in an earlier round thanks to the list order; at() would throw if
        // it came later.
        const int parentIndex = index.at(parent);
        index[&link] = i;
        const Transform& t = link.GetTransform();
        const Transform& pt = parent->GetTransform();
        // Captured only on the first build. A later rebuild with the joint bent must keep the old
        // rest rotation, or the bent pose would become the new zero and shift the limits.
        if (!link.restCaptured) {
            link.restRotation = glm::inverse(pt.Rotation()) * t.Rotation();
            link.restCaptured = true;
        }
        const Pose com = ComPose(link);
        const Pose parentCom = ComPose(*parent);
        const Vector3 pivot = t.TransformPoint(link.anchorPosition);
        // Bullet's rotations map parent-frame vectors into this frame.
        const Quaternion restParentToThis =
            glm::inverse(link.restRotation * link.comFrame.rotation) * parent->comFrame.rotation;
        const Quaternion currentParentToThis = glm::inverse(com.rotation) * parentCom.rotation;
        // Solves current = joint * rest for the joint part, so a link in its rest pose gives the
        // identity.
        jointRotation[i] = currentParentToThis * glm::inverse(restParentToThis);
        // Each offset is in a different frame: this one in the parent's mass frame, the next in
        // the link's own. Without rotation, a parent at height 0, pivot at 1 and link at 2 give
        // (0, 1, 0) for both.
        const btVector3 parentToPivot = ToBt(glm::inverse(parentCom.rotation) * (pivot - parentCom.position));
        const btVector3 pivotToCom = ToBt(glm::inverse(com.rotation) * (com.position - pivot));
        const btVector3 inertia = ToBt(link.inertiaPerMass * link.mass);
        const btQuaternion rest = ToBt(restParentToThis);
        switch (link.jointType) {
            case ArticulatedBody::JointType::Fixed:
                mb->setupFixed(i, link.mass, inertia, parentIndex, rest, parentToPivot, pivotToCom, true);
                break;
            case ArticulatedBody::JointType::Revolute: {
                // The axis is given in the link's Transform space, while Bullet wants a unit
                // vector in the mass frame.
                const Vector3 hinge = glm::inverse(link.comFrame.rotation) * Math::Normalize(link.axis);
                mb->setupRevolute(i, link.mass, inertia, parentIndex, rest, ToBt(hinge), parentToPivot, pivotToCom, true);
                break;
            }
            case ArticulatedBody::JointType::Spherical:
                mb->setupSpherical(i, link.mass, inertia, parentIndex, rest, parentToPivot, pivotToCom, true);
                break;
        }
    }
    // Must follow all joint setup and precede the joint rates, since it sizes the buffer they are
    // stored in.
    mb->finalizeMultiDof();
    mb->setCanSleep(false);
    // Lets links of one articulation hit each other. Direct neighbours are still exempt through
    // the final true in the setup calls.
    mb->setHasSelfCollision(true);
    mb->setLinearDamping(0.0f);  // our damping law is applied before each step
    mb->setAngularDamping(0.0f);
    float maxRate = 0.0f;
    for (const ArticulatedBody* link : links) maxRate = std::max(maxRate, link->maxAngularVelocity);
    // Bullet has one rate limit for the whole multibody, so the most permissive link decides, with
    // a floor of 1. Limits of 7 and 20 give 20; a lone 0.5 gives 1.
    mb->setMaxCoordinateVelocity(std::max(maxRate, 1.0f));

    // Pose and velocity: the joints take the current pose, the rates the links' velocities.
    for (int i = 0; i < n; ++i) {
        const ArticulatedBody& link = *links[i + 1];
        const Quaternion j = jointRotation[i];
        if (link.jointType == ArticulatedBody::JointType::Spherical) {
            // Bullet negates the fourth value when it builds the joint rotation, so passing -w
            // makes it arrive at j.
            const btScalar q[4] = {j.x, j.y, j.z, -j.w};
            mb->setJointPosMultiDof(i, q);
        } else if (link.jointType == ArticulatedBody::JointType::Revolute) {
            const Vector3 hinge = glm::inverse(link.comFrame.rotation) * Math::Normalize(link.axis);
            // Bullet turns by the negative joint angle in its parent-to-link rotation, hence the
            // minus. At 90 degrees the dot product is -0.707 and w is 0.707, atan2 gives -45
            // degrees, and times -2 restores 90.
            mb->setJointPos(i, -2.0f * std::atan2(glm::dot(Vector3(j.x, j.y, j.z), hinge), j.w));
        }
    }
    mb->setBaseVel(ToBt(root.velocity));
    mb->setBaseOmega(ToBt(root.angularVelocity));
    a->body = std::move(mb);
    dynamicsWorld->addMultiBody(a->body.get());
    for (int i = 0; i < n; ++i) {
        ArticulatedBody& link = *links[i + 1];
        link.articulation = a.get();
        link.linkIndex = i;
    }
    root.articulation = a.get();
    root.linkIndex = -1;
    // Joint rates: each link's angular velocity relative to its parent's, in the link's frame.
    for (int i = 0; i < n; ++i) {
        const ArticulatedBody& link = *links[i + 1];
        // getParent returns -1 for the base, so adding one lands on links[0].
        const ArticulatedBody& parent = *links[a->body->getParent(i) + 1];
        // Parent and child turning about the same axis at 2 and 5 rad/s give a joint rate of 3.
        // Linear velocity is not needed here, as it follows from the base and the joint rates.
        const Vector3 local = glm::inverse(ComPose(link).rotation) * (link.angularVelocity - parent.angularVelocity);
        if (link.jointType == ArticulatedBody::JointType::Spherical) {
            const btScalar rates[3] = {local.x, local.y, local.z};
            a->body->setJointVelMultiDof(i, const_cast<btScalar*>(rates));
        } else if (link.jointType == ArticulatedBody::JointType::Revolute) {
            a->body->setJointVel(i, glm::dot(local, glm::inverse(link.comFrame.rotation) * Math::Normalize(link.axis)));
        }
    }

    // Colliders, limits.
    btAlignedObjectArray<btQuaternion> scratchRotations;
    btAlignedObjectArray<btVector3> scratchOffsets;
    a->body->forwardKinematics(scratchRotations, scratchOffsets);
    for (int i = -1; i < n; ++i) {
        ArticulatedBody& link = *links[i + 1];
        auto collider = std::make_unique<btMultiBodyLinkCollider>(a->body.get(), i);
        collider->setCollisionShape(link.shape);
        collider->setWorldTransform(ToBt(ComPose(link)));
        // Cast to PhysicsBody first, because a void pointer must be read back as the same type it
        // was stored from.
        collider->setUserPointer(static_cast<PhysicsBody*>(&link));
        collider->setUserIndex(KindBody);
        collider->setActivationState(DISABLE_DEACTIVATION);
        // A link is a single collision object, so its first collider's material stands for all of
        // them.
        if (!link.colliders.empty()) {
            collider->setFriction(link.colliders[0]->friction);
            collider->setRestitution(link.colliders[0]->restitution);
        }
        if (i < 0 && root.immovable) collider->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        if (i < 0) a->body->setBaseCollider(collider.get());
        else a->body->getLink(i).m_collider = collider.get();
        link.linkCollider = collider.get();
        dynamicsWorld->addCollisionObject(collider.get(), 1, -1);
        a->colliders.push_back(std::move(collider));
        // Records the pose the build used, so that only later moves count as changes.
        link.lastChange = link.GetTransform().ChangeCount();
        for (Collider* c : link.colliders) c->lastChange = c->GetTransform().ChangeCount();
        if (i < 0) continue;
        std::unique_ptr<btMultiBodyConstraint> limit;
        if (link.jointType == ArticulatedBody::JointType::Spherical &&
            std::min({link.swingLimit1, link.swingLimit2, link.twistLimit}) < Math::Pi) {
            const ArticulatedBody& parent = *links[a->body->getParent(i) + 1];
            const Quaternion frame = JointFrame(link.axis, link.secondaryAxis);
            // The same joint frame seen from the link and from its parent. The two coincide in
            // world space when the link is at rest.
            const SphericalJointLimit::Frames frames{
                glm::inverse(link.comFrame.rotation) * frame,
                glm::inverse(parent.comFrame.rotation) * link.restRotation * frame};
            limit = std::make_unique<SphericalJointLimit>(a->body.get(), i, frames, link.swingLimit1, link.swingLimit2,
                                                          link.twistLimit, 1e4f);
        } else if (link.jointType == ArticulatedBody::JointType::Revolute &&
                   (link.lowLimit > -Math::Pi || link.highLimit < Math::Pi)) {
            // A range covering -Pi to Pi or more gets no constraint and turns freely.
            limit = std::make_unique<btMultiBodyJointLimitConstraint>(a->body.get(), i, link.lowLimit, link.highLimit);
        }
        if (limit) {
            limit->finalizeMultiDof();
            dynamicsWorld->addMultiBodyConstraint(limit.get());
            a->limits.push_back(std::move(limit));
        }
    }
    a->body->updateCollisionObjectWorldTransforms(scratchRotations, scratchOffsets);
    // The joints cannot express every velocity the links had, so the links take back what the
    // multibody really does.
    ReadLinkVelocities(*a);
    // Moving the pointer leaves the Articulation where it is on the heap, so the links' pointers
    // to it stay valid.
    articulations.push_back(std::move(a));
}

void PhysicsWorld::ApplyLinkForces(float dt) {
    for (auto& owned : articulations) {
        Articulation& a = *owned;
        btMultiBody& mb = *a.body;
        for (int i = -1; i < mb.getNumLinks(); ++i) {
            ArticulatedBody& link = *a.links[i + 1];
            // Keeps the velocities from before this step's forces and damping.
            link.stepVelocity = link.velocity;
            link.stepAngularVelocity = link.angularVelocity;
            Vector3 dv, dw;
            link.TakeAdded(dt, dv, dw);
            if (!link.IsSimulated() || (dv == Vector3(0.0f) && dw == Vector3(0.0f))) continue;
            // As a force and torque over this step, so the multibody shares them out.
            const btVector3 force = ToBt(dv * (link.mass / dt));
            // With mass 2, dv 3 and dt 0.02 the force is 300, which gives a free body back its 3
            // over the step. dt must not be zero.
            const btVector3 torque = ToBt(link.ApplyInertia(dw) / dt);
            if (i < 0) {
                mb.addBaseForce(force);
                mb.addBaseTorque(torque);
            } else {
                mb.addLinkForce(i, force);
                mb.addLinkTorque(i, torque);
            }
        }
        // Damping: the root's velocities, and each joint's rates by its own link's damping.
        const ArticulatedBody& root = *a.links[0];
        // Damping 0.5 with dt 0.02 keeps 0.99 of the speed. The clamp stops a large product from
        // reversing the motion.
        mb.setBaseVel(mb.getBaseVel() * std::clamp(1.0f - root.linearDamping * dt, 0.0f, 1.0f));
        mb.setBaseOmega(mb.getBaseOmega() * std::clamp(1.0f - root.angularDamping * dt, 0.0f, 1.0f));
        for (int i = 0; i < mb.getNumLinks(); ++i) {
            const float k = std::clamp(1.0f - a.links[i + 1]->angularDamping * dt, 0.0f, 1.0f);
            btScalar* rates = mb.getJointVelMultiDof(i);
            // The pointer refers to the multibody's own storage, so this scales in place. A fixed
            // joint has no degrees of freedom and is skipped.
            for (int d = 0; d < mb.getLink(i).m_dofCount; ++d) rates[d] *= k;
        }
    }
}

void PhysicsWorld::WriteBackLink(ArticulatedBody& link) {
    if (!link.linkCollider || !link.IsSimulated()) return;
    if (link.linkIndex < 0) {
        // The root's angular speed is clamped like a rigid body's; joint rates have their own limit.
        btMultiBody& mb = *link.articulation->body;
        const btVector3 w = mb.getBaseOmega();
        const float limit = std::max(link.maxAngularVelocity, 0.0f);
        // A speed of 10 with a limit of 7 is scaled by 0.7, keeping the axis. The strict
        // comparison also means a zero speed is never divided by.
        if (w.length2() > limit * limit) mb.setBaseOmega(w * (limit / w.length()));
    }
    Transform& t = link.GetTransform();
    const Pose rigid = FromBt(link.linkCollider->getWorldTransform()) * link.comFrame.Inverse();
    WritePose(t, rigid.position, rigid.rotation);
    // Read after WritePose, so that the simulation's own write is not taken for a move from
    // outside. The colliders moved along with the link and need the same.
    link.lastChange = t.ChangeCount();
    for (Collider* c : link.colliders) c->lastChange = c->GetTransform().ChangeCount();
}

}  // namespace Engine
