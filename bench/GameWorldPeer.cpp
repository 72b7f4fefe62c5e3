/*
 * Rebuilds the game's Bullet world as a second one and steps it with a small controller of its
 * own. The constructor copies the collision objects first and the joints after them, and notes in
 * `bodies` the gains, drag and leg-to-hips links that Step reads. Each Step applies torques,
 * walking forces and drag, advances Bullet once and then caps the spin. The copies use the
 * originals' collision shapes, so those must outlive this world. Whatever cannot be copied sets
 * `incomplete`, which the benchmark checks before it times anything.
 */
#include "GameWorldPeer.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Bench {

using Engine::BulletMath::FromBt;
using Engine::BulletMath::ToBt;

namespace {

// The figure's part gains of the tuning notes, by part name; the eyeballs' as accelerations.
const Part* PartNamed(const std::string& name) {
    for (const Part& p : Parts)
        if (name == p.name) return &p;
    return nullptr;
}

// The object named "Walker_…" above `object`, if any.
const Engine::GameObject* WalkerOf(const Engine::GameObject* object) {
    // The walk starts at the object itself, and rfind at position 0 tests the prefix only:
    // "Walker_3" matches, "OldWalker_3" does not.
    for (; object; object = object->Parent())
        if (object->Name().rfind("Walker_", 0) == 0) return object;
    return nullptr;
}

bool DisablesCollision(const btTypedConstraint& joint) {
    // Bullet keeps a joint among its first body's references when it turns their contacts off.
    auto& a = const_cast<btRigidBody&>(joint.getRigidBodyA());
    for (int i = 0; i < a.getNumConstraintRefs(); ++i)
        if (a.getConstraintRef(i) == &joint) return true;
    return false;
}

}  // namespace

GameWorldPeer::GameWorldPeer(btMultiBodyDynamicsWorld& game, const Vector3& walkTarget) : target(walkTarget) {
    world.setGravity(game.getGravity());
    world.getSolverInfo() = game.getSolverInfo();
    world.setForceUpdateAllAabbs(game.getForceUpdateAllAabbs());
    // The engine's pair filter reads only what the copies share with the originals (their user
    // pointers and shapes), so the same pairs meet.
    world.getPairCache()->setOverlapFilterCallback(game.getPairCache()->getOverlapFilterCallback());
    incomplete = game.getNumMultibodies() > 0;

    // Original to copy, so that the joints can be attached to the copied bodies afterwards.
    std::unordered_map<const btRigidBody*, btRigidBody*> copies;
    std::map<const Engine::GameObject*, int> walkerHips;
    struct Leg {
        std::size_t body;
        const Engine::GameObject* walker;
    };
    // Upper legs wait here until all objects are copied, because their hips may come later in the
    // array. Both sides are held as indices, which stay valid while `bodies` grows.
    std::vector<Leg> legs;
    const btCollisionObjectArray& originals = game.getCollisionObjectArray();
    for (int i = 0; i < originals.size(); ++i) {
        const btCollisionObject* original = originals[i];
        const btBroadphaseProxy* proxy = original->getBroadphaseHandle();
        // An object without a broadphase proxy has no filter to read, so it gets Bullet's default
        // group and a mask with every bit set.
        const int group = proxy ? proxy->m_collisionFilterGroup : 1;
        const int mask = proxy ? proxy->m_collisionFilterMask : -1;
        const btRigidBody* rigid = btRigidBody::upcast(original);
        std::unique_ptr<btCollisionObject> copy;
        if (rigid) {
            // Bullet stores the inverse: 0.5 gives a mass of 2, and 0 stays 0, which marks a body
            // that forces do not move.
            const float inverseMass = rigid->getInvMass();
            btRigidBody::btRigidBodyConstructionInfo info(inverseMass > 0.0f ? 1.0f / inverseMass : 0.0f, nullptr,
                                                          const_cast<btCollisionShape*>(rigid->getCollisionShape()),
                                                          rigid->getLocalInertia());
            auto body = std::make_unique<btRigidBody>(info);
            body->setLinearVelocity(rigid->getLinearVelocity());
            body->setAngularVelocity(rigid->getAngularVelocity());
            body->setDamping(rigid->getLinearDamping(), rigid->getAngularDamping());
            body->setSleepingThresholds(rigid->getLinearSleepingThreshold(), rigid->getAngularSleepingThreshold());
            body->setFlags(rigid->getFlags());
            copies[rigid] = body.get();
            copy = std::move(body);
        } else {
            // Objects that are not rigid bodies get no entry in `bodies`, so an index into
            // `bodies` is not an index into `objects`.
            copy = std::make_unique<btCollisionObject>();
            copy->setCollisionShape(const_cast<btCollisionShape*>(original->getCollisionShape()));
        }
        copy->setWorldTransform(original->getWorldTransform());
        copy->setInterpolationWorldTransform(original->getWorldTransform());
        // Needed before the add below, where Bullet reads the static and kinematic bits to decide
        // how to treat the body.
        copy->setCollisionFlags(original->getCollisionFlags());
        copy->setFriction(original->getFriction());
        copy->setRestitution(original->getRestitution());
        copy->setRollingFriction(original->getRollingFriction());
        copy->setSpinningFriction(original->getSpinningFriction());
        copy->setContactProcessingThreshold(original->getContactProcessingThreshold());
        copy->setCcdMotionThreshold(original->getCcdMotionThreshold());
        copy->setCcdSweptSphereRadius(original->getCcdSweptSphereRadius());
        copy->setActivationState(original->getActivationState());
        // Also set before the add, since the pair filter reads it once the object is in the
        // broadphase.
        copy->setUserPointer(original->getUserPointer());
        copy->setUserIndex(original->getUserIndex());
        if (auto* body = btRigidBody::upcast(copy.get())) {
            world.addRigidBody(body, group, mask);
            body->setGravity(rigid->getGravity());  // after adding: the world sets its own
            Body control;
            control.body = body;
            // The orientation at the moment of copying becomes the pose that the controller holds.
            control.rest = FromBt(body->getWorldTransform().getRotation());
            if (const auto* engineBody = dynamic_cast<const Engine::Rigidbody*>(Engine::PhysicsWorld::BodyOf(original))) {
                control.drag = engineBody->Drag();
                control.angularDrag = engineBody->AngularDrag();
                control.maxAngularVelocity = engineBody->MaxAngularVelocity();
                const Engine::GameObject* object = engineBody->GetGameObject();
                const Engine::GameObject* walker = WalkerOf(object);
                if (object->Name() == "Ball") {
                    control.kp = 400.0f;
                    control.kd = 30.0f;
                    control.acceleration = true;
                } else if (const Part* part = PartNamed(object->Name()); part && body->getInvMass() > 0.0f) {
                    control.kp = part->kp;
                    control.kd = part->kd;
                }
                // `control` is pushed only at the end of this block, so bodies.size() is already
                // the index it will have.
                if (walker && object->Name() == "Hips") {
                    walkerHips[walker] = static_cast<int>(bodies.size());
                    control.walkerHips = true;
                }
                if (walker && (object->Name() == "UpperLegL" || object->Name() == "UpperLegR"))
                    legs.push_back({bodies.size(), walker});
            }
            bodies.push_back(control);
        } else {
            world.addCollisionObject(copy.get(), group, mask);
        }
        // Moving the pointer leaves the object where it is, so the raw pointers in `copies`,
        // `bodies` and the world stay valid.
        objects.push_back(std::move(copy));
    }
    // A leg whose walker has no hips among the copies keeps its initial walkingHips.
    for (const Leg& leg : legs)
        if (const auto hips = walkerHips.find(leg.walker); hips != walkerHips.end())
            bodies[leg.body].walkingHips = hips->second;

    // A joint end that is not among the copied bodies, such as Bullet's own fixed body, is
    // attached to that shared fixed body.
    const auto copyOf = [&](const btRigidBody& body) -> btRigidBody& {
        const auto found = copies.find(&body);
        return found != copies.end() ? *found->second : btTypedConstraint::getFixedBody();
    };
    for (int i = 0; i < game.getNumConstraints(); ++i) {
        const btTypedConstraint& original = *game.getConstraint(i);
        btRigidBody& a = copyOf(original.getRigidBodyA());
        btRigidBody& b = copyOf(original.getRigidBodyB());
        std::unique_ptr<btTypedConstraint> copy;
        // The joint frames are relative to their bodies, so they carry over to the copies
        // unchanged.
        if (original.getConstraintType() == CONETWIST_CONSTRAINT_TYPE) {
            const auto& cone = static_cast<const btConeTwistConstraint&>(original);
            auto joint = std::make_unique<btConeTwistConstraint>(a, b, cone.getAFrame(), cone.getBFrame());
            joint->setLimit(cone.getSwingSpan1(), cone.getSwingSpan2(), cone.getTwistSpan(), cone.getLimitSoftness(),
                            cone.getBiasFactor(), cone.getRelaxationFactor());
            copy = std::move(joint);
        } else if (original.getConstraintType() == HINGE_CONSTRAINT_TYPE) {
            const auto& hinge = static_cast<const btHingeConstraint&>(original);
            auto joint = std::make_unique<btHingeConstraint>(a, b, hinge.getAFrame(), hinge.getBFrame());
            if (hinge.hasLimit())
                joint->setLimit(hinge.getLowerLimit(), hinge.getUpperLimit(), hinge.getLimitSoftness(),
                                hinge.getLimitBiasFactor(), hinge.getLimitRelaxationFactor());
            copy = std::move(joint);
        } else {
            // Other joint types are skipped, but the flag records that the copy no longer matches
            // the game.
            incomplete = true;
            continue;
        }
        world.addConstraint(copy.get(), DisablesCollision(original));
        joints.push_back(std::move(copy));
    }
}

// The world holds plain pointers, so everything is taken out before its owner frees it. Joints go
// first because removing one also updates the two bodies it connects.
GameWorldPeer::~GameWorldPeer() {
    for (auto& joint : joints) world.removeConstraint(joint.get());
    for (auto& object : objects) world.removeCollisionObject(object.get());
}

float GameWorldPeer::HipsHeight() const {
    float sum = 0.0f;
    int count = 0;
    for (const Body& b : bodies)
        if (b.walkerHips) {
            sum += b.body->getWorldTransform().getOrigin().y();
            ++count;
        }
    // Without any walker hips the mean is 0 instead of a division by zero.
    return count ? sum / count : 0.0f;
}

void GameWorldPeer::Step() {
    for (Body& b : bodies) {
        btRigidBody& body = *b.body;
        // A zero kp marks a body without pose control.
        if (b.kp != 0.0f) {
            // The turn from rest to now in world axes: rotation * rest gives the current
            // orientation.
            const Quaternion rotation = FromBt(body.getWorldTransform().getRotation()) * glm::inverse(b.rest);
            const btVector3 torque = ToBt(b.pd.Torque(rotation, b.kp, b.kd));
            // For gains given as accelerations, multiplying by the world inertia tensor turns the
            // result into a torque, so the response does not depend on the body's inertia.
            body.applyTorque(b.acceleration ? body.getInvInertiaTensorWorld().inverse() * torque : torque);
        }
        if (b.walkingHips >= 0) {
            // The enemies' walking law: a proportional force toward the target at 1 m/s.
            const btRigidBody& hips = *bodies[static_cast<std::size_t>(b.walkingHips)].body;
            const Vector3 at = FromBt(hips.getCenterOfMassPosition());
            const Vector3 v = FromBt(hips.getLinearVelocity());
            // Height is left out of the direction and of the velocity below, so the force stays
            // horizontal. With the hips at rest each leg is pushed with 200, at 0.75 m/s toward
            // the target with 50, and at 1 m/s with nothing.
            const Vector3 w = Engine::Math::Normalize(Vector3(target.x - at.x, 0.0f, target.z - at.z));
            body.applyCentralForce(ToBt(200.0f * (w - Vector3(v.x, 0.0f, v.z))));
        }
        // The engine's drag law, applied before the step as the engine does.
        body.setLinearVelocity(body.getLinearVelocity() * std::clamp(1.0f - b.drag * RagdollStep, 0.0f, 1.0f));
        // A product of 0.05 keeps 0.95 of the spin. From 1 upward the clamp gives 0, so strong
        // drag stops the body instead of reversing it.
        body.setAngularVelocity(body.getAngularVelocity() *
                                std::clamp(1.0f - b.angularDrag * RagdollStep, 0.0f, 1.0f));
    }
    // With zero maximum substeps Bullet takes exactly one step of the given length and carries no
    // remainder into the next call.
    world.stepSimulation(RagdollStep, 0, RagdollStep);
    for (Body& b : bodies) {
        const btVector3 w = b.body->getAngularVelocity();
        // A negative limit counts as 0, since squaring would hide its sign and the scaling would
        // then reverse the spin. With a limit of 7, a spin of 14 is scaled by 0.5. The strict
        // comparison also keeps a zero spin away from the division.
        const float limit = std::max(b.maxAngularVelocity, 0.0f);
        if (w.length2() > limit * limit) b.body->setAngularVelocity(w * (limit / w.length()));
    }
}

}  // namespace Bench
