/*
 * Keeps the scene's bodies and colliders and a Bullet multibody world in agreement. Structural
 * changes mostly just raise dirty flags, which SyncStructure settles later in a fixed order.
 * Simulate syncs, turns forces into velocities, takes one Bullet step, writes the poses back and
 * then delivers the contact notices. Each body and collider records the change count of its
 * transform in lastChange, which tells moves made elsewhere from the world's own writes. The user
 * index and user pointer of a Bullet object lead back to the component behind it.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletDynamics/Featherstone/btMultiBodyConstraintSolver.h>
#include <BulletDynamics/Featherstone/btMultiBody.h>
#include <BulletDynamics/Featherstone/btMultiBodyConstraint.h>
#include <BulletDynamics/Featherstone/btMultiBodyDynamicsWorld.h>
#include <BulletDynamics/Featherstone/btMultiBodyLinkCollider.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/ArticulatedBody.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

using BulletMath::FromBt;
using BulletMath::ToBt;

namespace {

// What a Bullet collision object's user index says its user pointer is.
enum ObjectKind : int { KindNone = 0, KindBody = 1, KindCollider = 2 };

// Returns a reference to the pointer itself, so that Get can fill it and Reset can clear it.
PhysicsWorld*& Instance() {
    // Never destroyed: components freed during static destruction may still call in.
    static PhysicsWorld* world = nullptr;
    return world;
}

// The absolute value of the dot product is used because q and −q are the same rotation.
bool SamePose(const Pose& a, const Pose& b) {
    return glm::all(glm::lessThanEqual(glm::abs(a.position - b.position), Vector3(1e-6f))) &&
           std::abs(std::abs(glm::dot(a.rotation, b.rotation)) - 1.0f) <= 1e-7f;
}

bool SameScale(const glm::mat3& a, const glm::mat3& b) {
    for (int c = 0; c < 3; ++c)
        if (glm::any(glm::greaterThan(glm::abs(a[c] - b[c]), Vector3(1e-6f)))) return false;
    return true;
}

// Leaves the scale out: scale goes into the collision shapes, while Bullet's poses are rigid.
Pose RigidPose(const Transform& t) { return {t.Position(), t.Rotation()}; }

// upcast gives null for objects that are not rigid bodies, such as the colliders of articulation
// links.
btRigidBody* AsRigid(btCollisionObject* object) { return object ? btRigidBody::upcast(object) : nullptr; }

// Everything the pair filter needs to know about one collision object.
struct Side {
    Collider* single = nullptr;  // the only collider behind the object, if it is one
    PhysicsBody* body = nullptr;
    bool trigger = false;
    bool dynamic = false;
    bool empty = false;
};

// Reads the kind from the user index before casting the user pointer; the two must be set
// together. A body with several colliders leaves single null, since no one layer speaks for it.
Side Describe(const btCollisionObject* object) {
    Side side;
    switch (object->getUserIndex()) {
        case KindBody: {
            auto* body = static_cast<PhysicsBody*>(object->getUserPointer());
            side.body = body;
            side.dynamic = body->IsSimulated();
            // A body without solid colliders has nothing to touch, so the filter drops all its
            // pairs.
            side.empty = body->Colliders().empty();
            if (body->Colliders().size() == 1) side.single = body->Colliders()[0];
            break;
        }
        case KindCollider: {
            auto* collider = static_cast<Collider*>(object->getUserPointer());
            side.single = collider;
            side.trigger = collider->IsTrigger();
            side.body = PhysicsWorld::OwnerOf(*collider);
            break;
        }
        // Objects of unknown kind count as empty and therefore pair with nothing.
        default: side.empty = true;
    }
    return side;
}

struct PairFilter final : btOverlapFilterCallback {
    const PhysicsWorld* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Side a = Describe(static_cast<btCollisionObject*>(p0->m_clientObject));
        const Side b = Describe(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (a.empty || b.empty) return false;
        // Trigger–trigger pairs do not report; a trigger never meets its own body.
        if (a.trigger && b.trigger) return false;
        if (a.body && a.body == b.body) return false;
        // Solid pairs need something that moves under the solver.
        if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
        // A side with several colliders has no single layer and passes here; its children are left
        // to ChildPairCallback.
        if (a.single && b.single && !world->LayersCollide(a.single->Layer(), b.single->Layer())) return false;
        return true;
    }
};

// Layer filter between children of compound bodies (the pair filter sees whole objects).
bool ChildPairCallback(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = static_cast<const Collider*>(s0->getUserPointer());
    const auto* b = static_cast<const Collider*>(s1->getUserPointer());
    // A shape without a collider behind it has no layer and is let through.
    return !a || !b || PhysicsWorld::Get().LayersCollide(a->Layer(), b->Layer());
}

}  // namespace

// A reference obtained here must not be kept across Reset, which deletes the world and creates
// another.
PhysicsWorld& PhysicsWorld::Get() {
    if (!Instance()) Instance() = new PhysicsWorld();
    return *Instance();
}

void PhysicsWorld::Reset() {
    PhysicsWorld* old = Instance();
    if (!old) return;
    // Take everything out, then bring the live members back into a fresh world.
    const std::vector<PhysicsBody*> oldBodies = old->bodies;
    // Both lists are copied, because removing members erases them from the originals during the
    // loops.
    const std::vector<Collider*> oldColliders = old->colliders;
    for (Collider* c : oldColliders) old->RemoveCollider(*c);
    for (PhysicsBody* b : oldBodies) old->RemoveBody(*b);
    delete old;
    Instance() = nullptr;
    // The new world starts with default gravity, iterations and layer matrix; only the members are
    // carried over.
    PhysicsWorld& fresh = Get();
    for (PhysicsBody* b : oldBodies)
        if (b->IsActiveAndEnabled()) fresh.AddBody(*b);
    for (Collider* c : oldColliders)
        if (c->IsActiveAndEnabled()) fresh.AddCollider(*c);
}

PhysicsWorld::PhysicsWorld() {
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btMultiBodyConstraintSolver>();
    // Bullet keeps plain pointers to these parts, so they have to outlive the dynamics world.
    dynamicsWorld = std::make_unique<btMultiBodyDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                               configuration.get());
    auto pairFilter = std::make_unique<PairFilter>();
    pairFilter->world = this;
    filter = std::move(pairFilter);
    dynamicsWorld->getPairCache()->setOverlapFilterCallback(filter.get());
    dynamicsWorld->setGravity(ToBt(gravity));
    btContactSolverInfo& info = dynamicsWorld->getSolverInfo();
    info.m_numIterations = solverIterations;
    info.m_erp = 0.2f;
    // Split impulse pushes overlapping bodies apart without leaving the push in their velocities.
    info.m_splitImpulse = 1;
    // Bullet then refreshes the bounds of active objects only, and only during its own updates.
    // Code here that moves an object between steps updates its bounds itself.
    dynamicsWorld->setForceUpdateAllAabbs(false);
    // This callback is global to the process. It looks the world up on each call, so it stays
    // valid after a Reset.
    gCompoundChildShapePairCallback = &ChildPairCallback;
}

// Bullet's objects are walked from the last one down, because each removal shrinks the array.
PhysicsWorld::~PhysicsWorld() {
    while (!articulations.empty()) TearDown(*articulations.back());
    // Members were taken out by Reset; whatever Bullet still lists is ours to drop.
    for (int i = dynamicsWorld->getNumCollisionObjects() - 1; i >= 0; --i)
        dynamicsWorld->removeCollisionObject(dynamicsWorld->getCollisionObjectArray()[i]);
}

void PhysicsWorld::SetGravity(const Vector3& value) {
    gravity = value;
    dynamicsWorld->setGravity(ToBt(value));
    // Bullet stores gravity per rigid body, so the bodies already in the world are given the new
    // value one by one.
    for (PhysicsBody* b : bodies)
        if (auto* r = dynamic_cast<Rigidbody*>(b)) ApplyBodySettings(*r);
}

void PhysicsWorld::SetSolverIterations(int value) {
    // Zero and negative counts become one iteration.
    solverIterations = std::max(1, value);
    dynamicsWorld->getSolverInfo().m_numIterations = solverIterations;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    // Written in both orders, so that the matrix stays symmetric. The mask wraps the index into 0
    // to 31, so 33 addresses layer 1.
    ignoredLayers[a & 31][b & 31] = !collide;
    ignoredLayers[b & 31][a & 31] = !collide;
    // Existing pairs were admitted under the old matrix: let every object be filtered again.
    for (PhysicsBody* body : bodies) filterDirty.push_back(body->CollisionObject());
    // Triggers and static colliders have Bullet objects of their own. Repeated entries do no more
    // work, as SyncStructure removes duplicates.
    for (Collider* c : colliders)
        if (c->object && c->inWorld) filterDirty.push_back(c->object.get());
}

// ---- membership -------------------------------------------------------------------------------

void PhysicsWorld::AddBody(PhysicsBody& body) {
    if (body.inWorld) return;
    body.inWorld = true;
    body.id = NextId();
    body.shapeDirty = true;
    body.dirty = true;
    // No transform is expected to reach this count, so the body reads as changed until a rebuild
    // records the real one.
    body.lastChange = ~0ull;
    bodies.push_back(&body);
    bodiesUnsorted = true;
    // Colliders already in the world may now have a nearer body than the one they belong to.
    membershipDirty = true;
    shapesDirty = true;
    if (body.link) articulationsDirty = true;
}

void PhysicsWorld::RemoveBody(PhysicsBody& body) {
    if (!body.inWorld) return;
    // Constraints refer to the Bullet body, so they go before the body is taken out.
    DropConstraints(body);
    if (body.link) {
        if (body.link->articulation) TearDown(*body.link->articulation);
        articulationsDirty = true;
    }
    btCollisionObject* object = body.CollisionObject();
    // An object has a broadphase handle just while it is in Bullet's world, so this skips a body
    // that has not been added yet or is out for a rebuild.
    if (object && object->getBroadphaseHandle()) {
        if (auto* rigid = AsRigid(object)) dynamicsWorld->removeRigidBody(rigid);
        else dynamicsWorld->removeCollisionObject(object);
    }
    // The list holds bare pointers, and a stale one would be followed at the next sync.
    std::erase(filterDirty, object);
    // Its colliders stay in the world and find a new home (a body above, or none) at the next sync.
    for (Collider* c : body.colliders) {
        c->body = nullptr;
        c->childIndex = -1;
        c->needsHome = true;
    }
    // The loop above covers the solid colliders of the body; this one finds the triggers, which
    // only point at it.
    for (Collider* c : colliders)
        if (c->body == &body) {
            std::erase(riders, c);
            c->body = nullptr;
            c->needsHome = true;
        }
    body.colliders.clear();
    if (body.compound) {
        while (body.compound->getNumChildShapes() > 0) body.compound->removeChildShapeByIndex(0);
    }
    // The shape may have been a collider's own, which that collider can replace or free. The empty
    // compound belongs to the body and stays valid.
    body.shape = body.compound.get();
    if (auto* rigid = AsRigid(object)) rigid->setCollisionShape(body.shape);
    body.inWorld = false;
    std::erase(bodies, &body);
    membershipDirty = true;
}

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.inWorld) return;
    collider.inWorld = true;
    collider.id = NextId();
    // The search for a body waits until the next sync, so bodies and colliders may be enabled in
    // any order.
    collider.needsHome = true;
    collider.lastChange = ~0ull;
    colliders.push_back(&collider);
    membershipDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (!collider.inWorld) return;
    // Detached first, so that no Bullet object or compound still reaches the collider's shape once
    // it has left the list.
    DetachCollider(collider);
    ForgetPairs(collider);
    collider.inWorld = false;
    std::erase(colliders, &collider);
}

void PhysicsWorld::MarkShapeDirty(Collider& collider) {
    collider.shapeDirty = true;
    // The mass, the centre and the compound of the body all derive from its colliders' shapes, so
    // the body has to be rebuilt too.
    if (collider.body) collider.body->shapeDirty = true;
    shapesDirty = true;
}

void PhysicsWorld::MarkBodyDirty(PhysicsBody& body) {
    body.dirty = true;
    // Changed settings such as the mass reach Bullet through RebuildBodyShape, so a changed
    // setting also asks for a rebuild of the shape.
    body.shapeDirty = true;
    shapesDirty = true;
}

// The pointer is kept until the next SyncStructure; whoever frees the object earlier must take it
// out of the list.
void PhysicsWorld::MarkFilterDirty(btCollisionObject* object) { filterDirty.push_back(object); }

// Nearest body in the world on the collider's object or above it (none for static-only shapes).
static PhysicsBody* NearestBody(const Collider& collider) {
    if (collider.StaticOnly()) return nullptr;
    // Starts at the collider's own object. A body that is not alive or not in the world is passed
    // over, and the search goes on upwards.
    for (const GameObject* o = collider.GetGameObject(); o; o = o->Parent())
        for (const auto& component : o->Components())
            if (auto* body = dynamic_cast<PhysicsBody*>(component.get()))
                if (body->Alive() && body->InWorld()) return body;
    return nullptr;
}

void PhysicsWorld::HomeCollider(Collider& collider) {
    collider.needsHome = false;
    PhysicsBody* body = NearestBody(collider);
    // Triggers keep a Bullet object of their own even below a body, because a body's compound
    // holds solid colliders only.
    if (collider.isTrigger || collider.StaticOnly()) {
        collider.body = body;
        // Every entry in riders has a body, which WriteBack relies on without a test. Static-only
        // colliders never get here, as NearestBody gives them none.
        if (body) riders.push_back(&collider);
        if (!collider.object) AddOwnObject(collider);
        return;
    }
    if (body) {
        collider.body = body;
        // The position in this list becomes the child index in the compound, by which ColliderOf
        // finds the collider again.
        body->colliders.push_back(&collider);
        body->shapeDirty = true;
        shapesDirty = true;
    } else {
        AddOwnObject(collider);
    }
}

void PhysicsWorld::DetachCollider(Collider& collider) {
    if (collider.object) RemoveOwnObject(collider);
    if (PhysicsBody* body = collider.body; body && !collider.isTrigger) {
        // The body leaves Bullet until its shape is rebuilt without this collider: nothing may
        // reach the collider's shape through the old compound meanwhile.
        DropConstraints(*body);
        if (body->link && body->link->articulation) TearDown(*body->link->articulation);
        btCollisionObject* object = body->CollisionObject();
        if (object && object->getBroadphaseHandle()) {
            if (auto* rigid = AsRigid(object)) dynamicsWorld->removeRigidBody(rigid);
            else dynamicsWorld->removeCollisionObject(object);
        }
        std::erase(body->colliders, &collider);
        while (body->compound->getNumChildShapes() > 0) body->compound->removeChildShapeByIndex(0);
        body->shape = body->compound.get();
        if (auto* rigid = AsRigid(object)) rigid->setCollisionShape(body->shape);
        // RebuildBodyShape puts a rigid body back into Bullet at the next sync; until then the
        // body takes part in nothing.
        body->shapeDirty = true;
        shapesDirty = true;
    }
    std::erase(riders, &collider);
    collider.body = nullptr;
    collider.childIndex = -1;
}

void PhysicsWorld::AddOwnObject(Collider& collider) {
    glm::mat3 scale;
    const Pose frame = collider.WorldFrame(&scale);
    // The scale is baked into the shape, so a new scale needs a new shape, while a move or a turn
    // does not. Mass and shape are built together and so belong to the same scale.
    if (!collider.shape || collider.shapeDirty || !SameScale(scale, collider.shapeScale)) {
        collider.shape = collider.BuildShape(scale);
        collider.massProperties = collider.BuildMass(scale);
        collider.shapeScale = scale;
        collider.shapeDirty = false;
    }
    collider.shape->setUserPointer(&collider);
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(collider.shape.get());
    object->setWorldTransform(ToBt(frame));
    object->setInterpolationWorldTransform(ToBt(frame));
    object->setUserPointer(&collider);
    object->setUserIndex(KindCollider);
    object->setActivationState(DISABLE_DEACTIVATION);
    object->setFriction(collider.friction);
    object->setRestitution(collider.restitution);
    // A trigger is found by overlap but pushes nothing; a solid collider without a body is
    // immovable.
    object->setCollisionFlags(collider.isTrigger
                                  ? btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE
                                  : btCollisionObject::CF_STATIC_OBJECT);
    collider.object = std::move(object);
    // With a filter callback installed, Bullet does not consult group and mask, so PairFilter
    // decides about the pairs.
    dynamicsWorld->addCollisionObject(collider.object.get(), 1, -1);
    // Recorded so that the next transform pass does not take the pose just set for a new move.
    collider.lastChange = collider.GetTransform().ChangeCount();
}

void PhysicsWorld::RemoveOwnObject(Collider& collider) {
    if (!collider.object) return;
    // The entry must go before the object is freed, because the list holds bare pointers.
    std::erase(filterDirty, collider.object.get());
    if (collider.object->getBroadphaseHandle()) dynamicsWorld->removeCollisionObject(collider.object.get());
    collider.object.reset();
}

void PhysicsWorld::ReAdd(btCollisionObject* object) {
    // An object outside Bullet needs nothing: its pairs are filtered when it is added.
    if (!object || !object->getBroadphaseHandle()) return;
    if (auto* rigid = AsRigid(object)) {
        // Leaving and entering again drops the existing pairs and makes the broadphase ask
        // PairFilter about each candidate anew.
        dynamicsWorld->removeRigidBody(rigid);
        dynamicsWorld->addRigidBody(rigid, 1, -1);
    } else {
        // Group and mask live in the broadphase handle, which the removal destroys, so they are
        // read first.
        const int group = object->getBroadphaseHandle()->m_collisionFilterGroup;
        const int mask = object->getBroadphaseHandle()->m_collisionFilterMask;
        dynamicsWorld->removeCollisionObject(object);
        dynamicsWorld->addCollisionObject(object, group, mask);
    }
}

void PhysicsWorld::RefreshMembership() {
    membershipDirty = false;
    for (Collider* c : colliders) {
        if (!c->needsHome) {
            // Still right? A body may have appeared between the collider and its old home.
            PhysicsBody* nearest = NearestBody(*c);
            // A solid collider must have its own object exactly when no body is above it. If a
            // body appeared above, nearest is set while object still exists, the comparison fails
            // and the collider is homed again.
            const bool ownObjectRight = c->isTrigger ? true : (nearest == nullptr) == (c->object != nullptr);
            if (nearest == c->body && ownObjectRight) continue;
            DetachCollider(*c);
        }
        HomeCollider(*c);
    }
}

// ---- shapes -----------------------------------------------------------------------------------

void PhysicsWorld::ApplyBodySettings(Rigidbody& r) {
    btRigidBody& b = *r.body;
    // The mass field can be written without SetMass, so the lower limit is applied here too.
    const float m = std::max(r.mass, 1e-7f);
    // Both flags are cleared first, because the body may have been kinematic the last time.
    int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (r.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    // Zero mass makes the solver treat a kinematic body as immovable.
    b.setMassProps(r.isKinematic ? 0.0f : m, ToBt(r.isKinematic ? Vector3(0.0f) : r.inertiaPerMass * m));
    b.updateInertiaTensor();
    // Without this flag Bullet would overwrite the body's own gravity when the body is added or
    // the world's gravity changes.
    b.setFlags(r.useGravity ? b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Bullet turns this acceleration into a force using the current mass, so it comes after
    // setMassProps.
    b.setGravity(r.useGravity && !r.isKinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    if (r.isKinematic) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
    }
    if (!r.colliders.empty()) {
        // Bullet has one friction and one restitution per object, so the first collider's values
        // are given to the whole body.
        b.setFriction(r.colliders[0]->friction);
        b.setRestitution(r.colliders[0]->restitution);
    }
}

// Takes the body out of Bullet, derives mass data and shape from its colliders, and puts a rigid
// body back at its present transform. An articulation link is not put back here: its articulation
// is torn down and articulationsDirty asks for a new one.
void PhysicsWorld::RebuildBodyShape(PhysicsBody& body) {
    body.shapeDirty = false;
    const Transform& t = body.GetTransform();
    const Pose rigid = RigidPose(t);
    if (body.link && body.link->articulation) TearDown(*body.link->articulation);
    if (body.link) articulationsDirty = true;
    btCollisionObject* object = body.CollisionObject();
    auto* rigidBody = AsRigid(object);
    const bool wasInBullet = object && object->getBroadphaseHandle() != nullptr;
    // Read before the pose is overwritten; the velocity correction below needs to know how far the
    // centre moved.
    const Vector3 oldCom = wasInBullet ? FromBt(object->getWorldTransform().getOrigin()) : Vector3(0.0f);
    DropConstraints(body);
    if (wasInBullet) {
        if (rigidBody) dynamicsWorld->removeRigidBody(rigidBody);
        else dynamicsWorld->removeCollisionObject(object);
    }
    while (body.compound->getNumChildShapes() > 0) body.compound->removeChildShapeByIndex(0);

    // Shapes and their frames relative to the body's rigid frame; mass from the solid volume.
    MassProperties total;
    std::vector<Pose> frames;
    for (Collider* c : body.colliders) {
        glm::mat3 scale;
        const Pose world = c->WorldFrame(&scale);
        if (!c->shape || c->shapeDirty || !SameScale(scale, c->shapeScale)) {
            c->shape = c->BuildShape(scale);
            c->massProperties = c->BuildMass(scale);
            c->shapeScale = scale;
            c->shapeDirty = false;
        }
        c->shape->setUserPointer(c);
        // Taken against the unscaled body frame, since the shape already contains the scale.
        // SyncTransformsOnly later compares with this pose to notice a collider that moved on its
        // body.
        c->relative = rigid.Inverse() * world;
        c->lastChange = c->GetTransform().ChangeCount();
        frames.push_back(c->relative);
        total.Add(c->massProperties.Transformed(c->relative));
    }
    // Without any volume the centre falls back to the object's origin.
    Vector3 com = total.volume > 0.0f ? total.centroid : Vector3(0.0f);
    glm::mat3 inertia = total.inertia;
    if (body.customCenterOfMass) {
        // TransformPoint applies the object's scale; position and rotation are then taken out
        // again, which leaves the centre in the rigid frame.
        const Vector3 custom = glm::inverse(rigid.rotation) * (t.TransformPoint(body.centerOfMass) - rigid.position);
        const Vector3 d = custom - com;
        // Parallel axis theorem: with volume 2 and a shift of (0, 3, 0), the moments about x and z
        // grow by 2 · 9 = 18 and the one about y stays.
        inertia += total.volume * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
        com = custom;
    }
    // Used per kilogram about every axis when the colliders have no volume.
    Vector3 moments(0.1f);
    Quaternion axes = Math::Identity();
    if (total.volume > 0.0f) {
        // At unit density the volume is the mass, so the division gives the inertia per kilogram,
        // which is later scaled by the real mass.
        MassProperties::Diagonalize(inertia / total.volume, moments, axes);
        // Bullet reads a zero moment as an axis that cannot turn, so each moment is kept above
        // zero.
        moments = glm::max(moments, Vector3(1e-9f));
    }
    body.inertiaPerMass = moments;
    body.comFrame = {com, axes};
    body.comAtOrigin = SamePose(body.comFrame, Pose{});

    // One collider exactly at the centre-of-mass frame needs no compound around it.
    if (body.colliders.size() == 1 && SamePose(frames[0], body.comFrame)) {
        body.shape = body.colliders[0]->shape.get();
        body.colliders[0]->childIndex = 0;
    } else {
        // Bullet places a rigid body at its centre of mass with the principal axes as its axes, so
        // the children are expressed in that frame. A collider at (0, 2, 0) with the centre at (0,
        // 1, 0) and unrotated axes becomes a child at (0, 1, 0).
        const Pose toCom = body.comFrame.Inverse();
        for (std::size_t i = 0; i < body.colliders.size(); ++i) {
            body.compound->addChildShape(ToBt(toCom * frames[i]), body.colliders[i]->shape.get());
            body.colliders[i]->childIndex = static_cast<int>(i);
        }
        body.compound->recalculateLocalAabb();
        body.shape = body.compound.get();
    }

    const Pose comWorld = rigid * body.comFrame;
    if (rigidBody) {
        auto& r = static_cast<Rigidbody&>(body);
        rigidBody->setCollisionShape(body.shape);
        ApplyBodySettings(r);
        // The velocity of the material stays; the centre it is measured at moved.
        if (wasInBullet && !r.isKinematic) {
            const btVector3 w = rigidBody->getAngularVelocity();
            // Spinning at 2 rad/s about z with the centre moved 1 m along x, the new centre gains
            // 2 m/s along y.
            rigidBody->setLinearVelocity(rigidBody->getLinearVelocity() + w.cross(ToBt(comWorld.position - oldCom)));
        }
        rigidBody->setWorldTransform(ToBt(comWorld));
        // Bullet derives the velocity of a kinematic body from the difference of the two
        // transforms; setting both keeps this placement from counting as motion.
        rigidBody->setInterpolationWorldTransform(ToBt(comWorld));
        // The world tensor Bullet derives from the principal moments belongs to the new pose;
        // the next step's impulses (a cut's separating pair among them) are resolved with it.
        rigidBody->updateInertiaTensor();
        rigidBody->setUserIndex(KindBody);
        // Added last, so that the broadphase starts from the final shape and pose and the pair
        // filter sees the new collider list.
        dynamicsWorld->addRigidBody(rigidBody, 1, -1);
        // Entering Bullet has just filtered the pairs, so a waiting request is already met.
        std::erase(filterDirty, object);
    }
    body.dirty = false;
    body.lastChange = t.ChangeCount();
    ++body.shapeVersion;
    // The constraints were dropped above and have to be made again for the new centre-of-mass
    // frame.
    jointsDirty = true;
}

// The order matters, because a stage can raise the flags of later ones: homing a collider dirties
// shapes, and rebuilding a body dirties articulations and joints. Filtering comes last, when the
// objects have been rebuilt.
void PhysicsWorld::SyncStructure() {
    if (membershipDirty) RefreshMembership();
    if (shapesDirty) {
        shapesDirty = false;
        // In creation order: bodies made together (one figure) then sit together in Bullet's
        // arrays, which its solver walks much faster than the depth order kept here.
        std::vector<PhysicsBody*> dirtyBodies;
        for (PhysicsBody* b : bodies)
            if (b->shapeDirty || b->dirty) dirtyBodies.push_back(b);
        std::sort(dirtyBodies.begin(), dirtyBodies.end(), [](auto* x, auto* y) { return x->id < y->id; });
        for (PhysicsBody* b : dirtyBodies) RebuildBodyShape(*b);
        // Colliders inside a body were rebuilt along with it; those with their own object get a
        // new one here.
        for (Collider* c : colliders)
            if (c->object && c->shapeDirty) {
                RemoveOwnObject(*c);
                AddOwnObject(*c);
            }
    }
    if (articulationsDirty) BuildArticulations();
    if (jointsDirty) RebuildJoints();
    if (!filterDirty.empty()) {
        auto objects = std::move(filterDirty);
        filterDirty.clear();
        // Sorting brings duplicates together, so that each object leaves and re-enters Bullet
        // once, however often it was listed.
        std::sort(objects.begin(), objects.end());
        objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
        for (btCollisionObject* o : objects) ReAdd(o);
    }
}

// ---- transforms -------------------------------------------------------------------------------

void PhysicsWorld::UpdateColliderPose(Collider& collider) {
    if (!collider.object) return;
    glm::mat3 scale;
    const Pose frame = collider.WorldFrame(&scale);
    // A new scale cannot be met by moving the object. The rebuild is left to the next
    // SyncStructure, which replaces the object at the new pose as well.
    if (!SameScale(scale, collider.shapeScale)) {
        collider.shapeDirty = true;
        shapesDirty = true;
        return;
    }
    collider.object->setWorldTransform(ToBt(frame));
    collider.object->setInterpolationWorldTransform(ToBt(frame));
    // Queries between steps go through the broadphase, so its bounds must follow the object at
    // once.
    if (collider.object->getBroadphaseHandle()) dynamicsWorld->updateSingleAabb(collider.object.get());
}

void PhysicsWorld::SyncTransformsOnly() {
    for (PhysicsBody* b : bodies) {
        const Transform& t = b->GetTransform();
        // The rebuild and the write-back record the count after their work, so only transforms
        // changed since then go on.
        if (t.ChangeCount() == b->lastChange) continue;
        b->lastChange = t.ChangeCount();
        int depth = 0;
        for (const GameObject* o = b->GetGameObject()->Parent(); o; o = o->Parent()) ++depth;
        // The object or one of its ancestors may have been reparented, which changes its place in
        // the write-back order.
        if (depth != b->depth) {
            b->depth = depth;
            bodiesUnsorted = true;
        }
        if (ArticulatedBody* link = b->link) {
            // A moved link rebuilds its articulation from the transforms.
            if (link->articulation) TearDown(*link->articulation);
            articulationsDirty = true;
        } else if (Rigidbody* r = b->rigid) {
            // Bullet's pose is that of the centre-of-mass frame, not of the object; WriteBack
            // undoes this product.
            const Pose com = RigidPose(t) * b->comFrame;
            r->body->setWorldTransform(ToBt(com));
            r->body->setInterpolationWorldTransform(ToBt(com));
            r->body->updateInertiaTensor();
            if (r->body->getBroadphaseHandle()) dynamicsWorld->updateSingleAabb(r->body.get());
        }
    }
    // Runs over triggers and solid colliders alike; those with an object of their own are moved,
    // those inside a body are checked against it.
    for (Collider* c : colliders) {
        const Transform& t = c->GetTransform();
        if (t.ChangeCount() == c->lastChange) continue;
        c->lastChange = t.ChangeCount();
        // A reparented collider may belong to another body now.
        PhysicsBody* nearest = NearestBody(*c);
        if (nearest != c->body) {
            DetachCollider(*c);
            HomeCollider(*c);
            // Homing has already placed the collider or marked its new body for a rebuild.
            continue;
        }
        if (c->object) {
            UpdateColliderPose(*c);
        } else if (c->body) {
            glm::mat3 scale;
            const Pose world = c->WorldFrame(&scale);
            const Pose relative = RigidPose(c->body->GetTransform()).Inverse() * world;
            // A collider carried along by its body keeps its relative pose within the tolerance.
            // Only a real shift against the body, or a new scale, pays for a rebuild.
            if (!SamePose(relative, c->relative) || !SameScale(scale, c->shapeScale)) {
                c->body->shapeDirty = true;
                shapesDirty = true;
            }
        }
    }
}

// The first pass makes shapes and centre-of-mass frames current, which placing the bodies depends
// on. The second settles what the transform pass has marked, such as new scales, shifted colliders
// and articulations torn down.
void PhysicsWorld::Sync() {
    SyncStructure();
    SyncTransformsOnly();
    SyncStructure();
}

// ---- stepping ---------------------------------------------------------------------------------

// Transform::SetPositionAndRotation without the general 4 × 4 inverse when the parent's world
// matrix has orthogonal axes (no shear), which is nearly always: the write-back's hot path.
void PhysicsWorld::WritePose(Transform& t, const Vector3& position, const Quaternion& rotation) {
    const Transform* parent = t.Parent();
    if (!parent) {
        t.SetLocalPose(position, rotation);
        return;
    }
    const Matrix4x4& m = parent->LocalToWorldMatrix();
    const Vector3 c0(m[0]), c1(m[1]), c2(m[2]);
    const float n0 = glm::dot(c0, c0), n1 = glm::dot(c1, c1), n2 = glm::dot(c2, c2);
    const float skew = std::abs(glm::dot(c0, c1)) + std::abs(glm::dot(c0, c2)) + std::abs(glm::dot(c1, c2));
    // The skew is judged relative to the squared axis lengths, so the test works alike at any
    // uniform scale. An axis of zero length takes the general path too, because the code below
    // divides by its square.
    if (skew > 1e-6f * (n0 + n1 + n2) || n0 <= 0.0f || n1 <= 0.0f || n2 <= 0.0f) {
        t.SetPositionAndRotation(position, rotation);
        return;
    }
    const Vector3 d = position - Vector3(m[3]);
    // Projecting on an axis and dividing by its squared length removes rotation and scale in one
    // go: with c0 = (2, 0, 0) and d = (6, 0, 0), the local x is 12 / 4 = 3.
    t.SetLocalPose({glm::dot(c0, d) / n0, glm::dot(c1, d) / n1, glm::dot(c2, d) / n2},
                   glm::inverse(parent->Rotation()) * rotation);
}


void PhysicsWorld::SortBodies() {
    bodiesUnsorted = false;
    for (PhysicsBody* b : bodies) {
        int depth = 0;
        for (const GameObject* o = b->GetGameObject()->Parent(); o; o = o->Parent()) ++depth;
        b->depth = depth;
    }
    // Ids break ties between equal depths, so the result does not depend on how the sort treats
    // equal elements.
    std::sort(bodies.begin(), bodies.end(), [](const PhysicsBody* a, const PhysicsBody* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->id < b->id;
    });
}

void PhysicsWorld::ApplyForcesAndDamping(float dt) {
    ApplyJointSprings();
    ApplyLinkForces(dt);
    for (PhysicsBody* b : bodies) {
        Rigidbody* r = b->rigid;
        if (!r) continue;
        if (r->isKinematic) {
            // Called only to empty the sums, and its results are overwritten at once. Otherwise
            // forces added while the body was kinematic would act when it becomes dynamic.
            r->TakeAdded(dt, r->stepVelocity, r->stepAngularVelocity);  // kinematic bodies ignore forces
            r->stepVelocity = r->stepAngularVelocity = Vector3(0.0f);
            continue;
        }
        Vector3 dv, dw;
        r->TakeAdded(dt, dv, dw);
        Vector3 v = FromBt(r->body->getLinearVelocity()) + dv;
        Vector3 w = FromBt(r->body->getAngularVelocity()) + dw;
        // With drag 2 and dt 0.02 the velocity keeps 96 percent. The clamp makes a large drag stop
        // the body instead of reversing it.
        v *= std::clamp(1.0f - r->drag * dt, 0.0f, 1.0f);
        w *= std::clamp(1.0f - r->angularDrag * dt, 0.0f, 1.0f);
        r->body->setLinearVelocity(ToBt(v));
        r->body->setAngularVelocity(ToBt(w));
        // Kept as the velocity before the solver acts, with added forces and drag in it but not
        // yet this step's gravity.
        r->stepVelocity = v;
        r->stepAngularVelocity = w;
    }
}

void PhysicsWorld::WriteBack() {
    if (bodiesUnsorted) SortBodies();
    // Parents first, so that each child's local pose is taken against its parent's new pose and
    // a moving parent never drags a child body. A later (deeper) body never moves an earlier
    // one or its colliders, so each body's change counts can be recorded as it goes.
    for (PhysicsBody* b : bodies) {
        if (b->link) WriteBackLink(*b->link);
        Rigidbody* r = b->rigid;
        if (!r || r->isKinematic) continue;
        btRigidBody& rb = *r->body;
        const float limit = std::max(r->maxAngularVelocity, 0.0f);
        const btVector3 w = rb.getAngularVelocity();
        // Scaling the whole vector keeps the axis of the spin: at a limit of 7, a speed of 10 is
        // multiplied by 0.7. A limit of zero stops the spin.
        if (w.length2() > limit * limit) rb.setAngularVelocity(w * (limit / w.length()));
        Transform& t = r->GetTransform();
        const Pose com = FromBt(rb.getWorldTransform());
        if (r->comAtOrigin) {
            WritePose(t, com.position, com.rotation);
        } else {
            // Undoes the product with comFrame to get from the centre of mass back to the object's
            // own pose.
            const Pose rigid = com * r->comFrame.Inverse();
            WritePose(t, rigid.position, rigid.rotation);
        }
        r->lastChange = t.ChangeCount();
        // Recording the new counts keeps the next sync from taking this write for a move made
        // elsewhere. A collider on the body's own object shares its transform, so the count is
        // reused.
        for (Collider* c : r->colliders)
            c->lastChange = c->GetGameObject() == r->GetGameObject() ? r->lastChange : c->GetTransform().ChangeCount();
    }
    // Triggers riding on moving bodies follow them now.
    for (Collider* c : riders)
        if (c->body->IsSimulated()) {
            // Triggers are not part of the body's Bullet shape, so the step has not moved their
            // objects.
            UpdateColliderPose(*c);
            c->lastChange = c->GetTransform().ChangeCount();
        }
}

void PhysicsWorld::Simulate(float dt) {
    // A step begun by a handler would run inside the delivery of the step before it.
    if (delivering) {
        Log::Error("Physics::Simulate: called from a contact handler; the step is skipped");
        return;
    }
    // The negated test also turns away NaN, along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    lastStep = dt;
    Sync();
    ApplyForcesAndDamping(dt);
    // With zero as the maximum number of substeps, Bullet takes a single step of exactly dt
    // instead of dividing time into fixed slices.
    dynamicsWorld->stepSimulation(dt, 0, dt);
    for (auto& a : articulations) ReadLinkVelocities(*a);
    WriteBack();
    // Pairs are gathered and reported after the write-back, so handlers find the transforms at
    // their new poses.
    GatherPairs();
    Deliver();
}

// ---- ownership lookups ------------------------------------------------------------------------

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) {
    switch (object->getUserIndex()) {
        case KindCollider: return static_cast<Collider*>(object->getUserPointer());
        case KindBody: {
            auto* body = static_cast<PhysicsBody*>(object->getUserPointer());
            const auto& list = body->Colliders();
            // The child index is ignored here, because a single collider may be used without a
            // compound and the index then means nothing.
            if (list.size() == 1) return list[0];
            // The list and the compound share one order, so the child index is also the list
            // index; one out of range gives null.
            if (childIndex >= 0 && childIndex < static_cast<int>(list.size())) return list[childIndex];
            return nullptr;
        }
        default: return nullptr;
    }
}

PhysicsBody* PhysicsWorld::OwnerOf(const Collider& collider) { return collider.body; }

// Null for a trigger's own object even when it rides on a body; OwnerOf answers that from the
// collider.
PhysicsBody* PhysicsWorld::BodyOf(const btCollisionObject* object) {
    if (object->getUserIndex() == KindBody) return static_cast<PhysicsBody*>(object->getUserPointer());
    return nullptr;
}

}  // namespace Engine
