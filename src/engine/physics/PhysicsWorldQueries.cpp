// World queries: rays, sphere and capsule sweeps, sphere overlaps. Triggers never answer.

#include <algorithm>
#include <map>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletDynamics/Featherstone/btMultiBodyDynamicsWorld.h>

#include "engine/physics/Collider.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

using BulletMath::FromBt;
using BulletMath::ToBt;

namespace {

// The layer wraps at 32 so the shift stays defined: layer 33 tests bit 1.
bool Accepts(const Collider* c, std::uint32_t layerMask) {
    return c && !c->IsTrigger() && (layerMask & (1u << (c->Layer() & 31)));
}

// Skips own trigger objects before any narrow-phase work.
bool NeedsObject(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Collider* single = PhysicsWorld::ColliderOf(object, -1);
    // Rejects an object only when it resolves to a single trigger collider and has no body. Others
    // pass, and Accepts filters their colliders hit by hit.
    return !(single && single->IsTrigger() && !PhysicsWorld::BodyOf(object));
}

// One hit before sorting: the collider, the sweep fraction and where it was met.
struct QueryHit {
    Collider* collider;
    // Position along the path, from 0 at the start to 1 at the end; callers multiply it by
    // maxDistance.
    float fraction;
    Vector3 point, normal;
};

// Records a hit on `object` (child `shapeInfo` of a compound) unless the mask or a trigger rules it out.
void Record(std::vector<QueryHit>& hits, std::uint32_t layerMask, const btCollisionObject* object,
            const btCollisionWorld::LocalShapeInfo* shapeInfo, float fraction, const btVector3& point,
            const btVector3& normal, bool normalInWorldSpace) {
    // For a compound, Bullet reports the child's index in m_triangleIndex. Without shape info, -1
    // asks for the object's own collider, as in NeedsObject.
    Collider* c = PhysicsWorld::ColliderOf(object, shapeInfo ? shapeInfo->m_triangleIndex : -1);
    if (!Accepts(c, layerMask)) return;
    // A local normal is a direction, so it takes the object's rotation but not its position.
    const btVector3 n = normalInWorldSpace ? normal : object->getWorldTransform().getBasis() * normal;
    hits.push_back({c, fraction, FromBt(point), Math::Normalize(FromBt(n))});
}

// Both callbacks keep the whole path open: every collider along it is wanted.
struct AllRays final : btCollisionWorld::RayResultCallback {
    std::vector<QueryHit> hits;
    btVector3 from, to;
    std::uint32_t layerMask;
    AllRays(const btVector3& from, const btVector3& to, std::uint32_t mask) : from(from), to(to), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return NeedsObject(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet's ray result carries no point, so it is interpolated: a ray from x = 0 to x = 10
        // hit at fraction 0.25 gives x = 2.5.
        Record(hits, layerMask, r.m_collisionObject, r.m_localShapeInfo, r.m_hitFraction, from.lerp(to, r.m_hitFraction),
               r.m_hitNormalLocal, normalInWorldSpace);
        // Bullet cuts the ray at the returned fraction. This callback does not lower
        // m_closestHitFraction, so it stays at its initial 1 and farther colliders are still
        // reported.
        return m_closestHitFraction;
    }
};

struct AllSweeps final : btCollisionWorld::ConvexResultCallback {
    std::vector<QueryHit> hits;
    std::uint32_t layerMask;
    explicit AllSweeps(std::uint32_t mask) : layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return NeedsObject(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Despite its name, m_hitPointLocal is in world space for convex sweeps, so it is passed
        // on unchanged.
        Record(hits, layerMask, r.m_hitCollisionObject, r.m_localShapeInfo, r.m_hitFraction, r.m_hitPointLocal,
               r.m_hitNormalLocal, normalInWorldSpace);
        // Left at its starting value for the same reason as in AllRays: a nearer hit must not
        // shorten the sweep.
        return m_closestHitFraction;
    }
};

struct Overlaps final : btCollisionWorld::ContactResultCallback {
    std::vector<Collider*> found;
    std::uint32_t layerMask;
    explicit Overlaps(std::uint32_t mask) : layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return NeedsObject(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* other, int, int index1) override {
        // A positive distance means the shapes are still apart; exactly touching counts as an
        // overlap.
        if (cp.getDistance() > 0.0f) return 0.0f;
        Collider* c = PhysicsWorld::ColliderOf(other->getCollisionObject(), index1);
        // A collider can be added once per contact point, so the list may hold duplicates until
        // OverlapSphere removes them.
        if (Accepts(c, layerMask)) found.push_back(c);
        return 0.0f;
    }
};

}  // namespace

// Gathers the hits along the segment and picks the nearest accepted one. On a false return, hit is
// left as the caller passed it.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                           std::uint32_t layerMask) {
    const Vector3 unit = Math::Normalize(direction);
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones.
    if (unit == Vector3(0.0f) || !(maxDistance > 0.0f)) return false;
    Sync();
    const btVector3 from = ToBt(origin), to = ToBt(origin + unit * maxDistance);
    AllRays rays(from, to, layerMask);
    dynamicsWorld->rayTest(from, to, rays);
    if (rays.hits.empty()) return false;
    const auto best = std::min_element(rays.hits.begin(), rays.hits.end(), [](const auto& x, const auto& y) {
        // Equal fractions fall back to the lower id, so the answer does not depend on the order in
        // which Bullet reports hits.
        return x.fraction != y.fraction ? x.fraction < y.fraction : x.collider->Id() < y.collider->Id();
    });
    hit.collider = Ref<Collider>(best->collider);
    hit.point = best->point;
    hit.normal = best->normal;
    // The ray is exactly maxDistance long because the direction was normalized: fraction 0.25 of
    // 20 is a distance of 5, whatever the length of the direction passed in.
    hit.distance = best->fraction * maxDistance;
    return true;
}

// Moves the shape without turning it and returns the hits sorted by distance. Bad input gives an
// empty list. The shape is borrowed for the call.
std::vector<RaycastHit> PhysicsWorld::Sweep(const btConvexShape& shape, const Vector3& start,
                                            const Quaternion& rotation, const Vector3& direction, float maxDistance,
                                            std::uint32_t layerMask) {
    std::vector<RaycastHit> result;
    const Vector3 unit = Math::Normalize(direction);
    if (unit == Vector3(0.0f) || !(maxDistance > 0.0f)) return result;
    Sync();
    const btTransform from = ToBt(start, rotation);
    const btTransform to = ToBt(start + unit * maxDistance, rotation);
    AllSweeps sweeps(layerMask);
    dynamicsWorld->convexSweepTest(&shape, from, to, sweeps, 0.0f);

    // One hit per collider (its nearest); colliders overlapping the start shape are left out.
    std::map<std::uint32_t, QueryHit> nearest;
    for (const auto& h : sweeps.hits) {
        auto [it, added] = nearest.emplace(h.collider->Id(), h);
        // Several children or faces can report the same collider: fractions 0.5 then 0.3 leave
        // 0.3, and a later 0.4 is ignored.
        if (!added && h.fraction < it->second.fraction) it->second = h;
    }
    for (const auto& [id, h] : nearest) {
        // The start-overlap test needs two convex shapes. For other shapes the cast gives null and
        // the hit is kept untested.
        const auto* convex = dynamic_cast<const btConvexShape*>(h.collider->shape.get());
        if (convex) {
            btGjkEpaSolver2::sResults overlap;
            // Tests the shape at its start pose, not where it was hit. The direction is just the
            // solver's first guess, and the last argument includes the collision margins.
            if (btGjkEpaSolver2::Penetration(&shape, from, convex, ToBt(h.collider->WorldFrame()), ToBt(unit),
                                             overlap, true))
                continue;
        }
        RaycastHit hit;
        hit.collider = Ref<Collider>(h.collider);
        hit.point = h.point;
        // Turns the normal to face against the motion: sweeping along +x, a normal of (1, 0, 0)
        // becomes (-1, 0, 0).
        hit.normal = glm::dot(h.normal, unit) > 0.0f ? -h.normal : h.normal;
        hit.distance = h.fraction * maxDistance;
        result.push_back(hit);
    }
    std::stable_sort(result.begin(), result.end(), [](const RaycastHit& x, const RaycastHit& y) {
        // Ids break ties here as in Raycast, which keeps the order repeatable.
        return x.distance != y.distance ? x.distance < y.distance : x.collider->Id() < y.collider->Id();
    });
    return result;
}

// Returns plain pointers without ownership, one per collider and ordered by id. They must not be
// kept past a collider's destruction.
std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask) {
    Sync();
    // A zero or negative radius becomes 0.0001, so such a call acts as a test at nearly a point.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe lives on the stack and is not added to the world; contactTest needs just its shape
    // and transform.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(ToBt(center, Math::Identity()));
    Overlaps overlaps(layerMask);
    dynamicsWorld->contactTest(&probe, overlaps);
    auto& found = overlaps.found;
    // std::unique removes adjacent duplicates only, so equal pointers must first be brought
    // together. Sorting by id rather than address also makes the result order repeatable.
    std::sort(found.begin(), found.end(), [](const Collider* x, const Collider* y) { return x->Id() < y->Id(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

}  // namespace Engine
