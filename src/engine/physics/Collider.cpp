/*
 * Connects a collider to the physics world and answers geometric queries on it alone. Enabling and
 * disabling add and remove it; a change of trigger flag or layer does the same through Rejoin.
 * Queries take their shape from CurrentShape, which syncs the world for a registered collider and
 * otherwise rebuilds a stale shape on the spot, then place it with WorldFrame.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/ArticulatedBody.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

using BulletMath::FromBt;
using BulletMath::ToBt;

Collider::Collider() = default;

Collider::~Collider() {
    // Leaves the world while the shape and collision object still exist; they are destroyed after
    // this body.
    if (inWorld) PhysicsWorld::Get().RemoveCollider(*this);
}

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(*this); }

void Collider::OnDisable() { PhysicsWorld::Get().RemoveCollider(*this); }

void Collider::MarkShapeDirty() {
    shapeDirty = true;
    if (inWorld) PhysicsWorld::Get().MarkShapeDirty(*this);
}

template <class Change>
void Collider::Rejoin(Change&& change) {
    // A collider changing role leaves the world and comes back in its new role.
    const bool wasIn = inWorld;
    // The order matters: removal sees the old settings, and the collider is added back with the
    // new ones.
    if (wasIn) PhysicsWorld::Get().RemoveCollider(*this);
    change();
    if (wasIn) PhysicsWorld::Get().AddCollider(*this);
}

void Collider::SetTrigger(bool value) {
    if (isTrigger != value) Rejoin([&] { isTrigger = value; });
}

void Collider::SetLayer(int value) {
    // Keeps the low five bits, so 33 becomes layer 1. An unchanged layer skips the rejoin.
    if (layer != (value & 31)) Rejoin([&] { layer = value & 31; });
}

PhysicsBody* Collider::AttachedBody() const {
    // The world updates its structure first, so that `body` reflects the current hierarchy.
    if (inWorld) PhysicsWorld::Get().SyncStructure();
    return body;
}

Rigidbody* Collider::AttachedRigidbody() const { return dynamic_cast<Rigidbody*>(AttachedBody()); }

ArticulatedBody* Collider::AttachedArticulatedBody() const { return dynamic_cast<ArticulatedBody*>(AttachedBody()); }

Pose Collider::WorldFrame(glm::mat3* scaleOut) const {
    const Transform& t = GetTransform();
    const Quaternion rotation = t.Rotation();
    // Taking the world rotation off the object's matrix leaves scale and shear, which the shape
    // must contain because Bullet's transform holds just rotation and position.
    if (scaleOut) *scaleOut = glm::mat3_cast(glm::inverse(rotation)) * glm::mat3(t.LocalToWorldMatrix());
    return {t.TransformPoint(Center()), rotation};
}

const btCollisionShape* Collider::CurrentShape() const {
    if (inWorld) {
        PhysicsWorld::Get().Sync();
        return shape.get();
    }
    // Out of the world nothing else refers to the shape: rebuild it here when stale.
    glm::mat3 scale;
    WorldFrame(&scale);
    // The scale is compared exactly, so even a tiny difference rebuilds shape and mass together.
    if (!shape || shapeDirty || scale != shapeScale) {
        shape = BuildShape(scale);
        massProperties = BuildMass(scale);
        shapeScale = scale;
        shapeDirty = false;
    }
    return shape.get();
}

Vector3 Collider::ClosestPoint(const Vector3& point) const {
    const auto* convex = dynamic_cast<const btConvexShape*>(CurrentShape());
    // A missing shape and a non-convex one both fail the cast and return `point` unchanged.
    if (!convex) return point;
    btGjkEpaSolver2::sResults results;
    const btScalar distance = btGjkEpaSolver2::SignedDistance(ToBt(point), 0.0f, convex, ToBt(WorldFrame()), results);
    // The negated test also catches NaN; SIMD_INFINITY means the solver found no distance.
    if (!(distance > 0.0f) || distance == SIMD_INFINITY) return point;
    // Witness 0 lies on the collider, witness 1 on the zero-radius sphere standing for `point`.
    return FromBt(results.witnesses[0]);
}

bool Collider::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit) const {
    const Vector3 unit = Math::Normalize(direction);
    const btCollisionShape* s = CurrentShape();
    if (!s || unit == Vector3(0.0f) || !(maxDistance > 0.0f)) return false;
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * maxDistance));
    // Bullet's ray test needs a collision object, so a temporary one carries the shape without
    // owning it.
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(s));
    probe.setWorldTransform(ToBt(WorldFrame()));
    btCollisionWorld::ClosestRayResultCallback result(from.getOrigin(), to.getOrigin());
    btCollisionWorld::rayTestSingle(from, to, &probe, s, probe.getWorldTransform(), result);
    if (!result.hasHit()) return false;
    hit.collider = Ref<Collider>(const_cast<Collider*>(this));
    hit.point = FromBt(result.m_hitPointWorld);
    hit.normal = Math::Normalize(FromBt(result.m_hitNormalWorld));
    // The fraction runs along the segment of length maxDistance: 0.25 of 20 is a distance of 5,
    // whatever the length of `direction`.
    hit.distance = result.m_closestHitFraction * maxDistance;
    return true;
}

Engine::Bounds Collider::Bounds() const {
    const btCollisionShape* s = CurrentShape();
    // Without a shape the result is an empty box at the object's position.
    if (!s) return {GetTransform().Position(), Vector3(0.0f)};
    btVector3 min, max;
    s->getAabb(ToBt(WorldFrame()), min, max);
    const Vector3 lo = FromBt(min), hi = FromBt(max);
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace Engine
