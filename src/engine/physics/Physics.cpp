/*
 * Static front to the single PhysicsWorld: each call fetches the current world, which is created
 * on first use, and hands the work on. The sphere and capsule casts first turn radii and end
 * points into a temporary Bullet shape and a start pose for the sweep.
 */
#include "engine/physics/Physics.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/physics/PhysicsWorld.h"

namespace Engine {

void Physics::Simulate(float dt) { PhysicsWorld::Get().Simulate(dt); }

Vector3 Physics::Gravity() { return PhysicsWorld::Get().Gravity(); }

void Physics::SetGravity(const Vector3& value) { PhysicsWorld::Get().SetGravity(value); }

int Physics::SolverIterations() { return PhysicsWorld::Get().SolverIterations(); }

void Physics::SetSolverIterations(int value) { PhysicsWorld::Get().SetSolverIterations(value); }

void Physics::SetLayerCollision(int layerA, int layerB, bool collide) {
    PhysicsWorld::Get().SetLayerCollision(layerA, layerB, collide);
}

bool Physics::LayersCollide(int layerA, int layerB) { return PhysicsWorld::Get().LayersCollide(layerA, layerB); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                      std::uint32_t layerMask) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, hit, layerMask);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, std::uint32_t layerMask) {
    // A zero or negative radius is raised to 0.1 mm, so the sweep always has a shape with some
    // extent.
    const btSphereShape sphere(std::max(radius, 1e-4f));
    return PhysicsWorld::Get().Sweep(sphere, origin, Math::Identity(), direction, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::CapsuleCastAll(const Vector3& point0, const Vector3& point1, float radius,
                                                const Vector3& direction, float maxDistance,
                                                std::uint32_t layerMask) {
    // Bullet's capsule runs along its local y axis between the two cap centres.
    const Vector3 axis = point1 - point0;
    const float length = glm::length(axis);
    // End points that coincide give no direction to turn to. The capsule is then as good as a
    // sphere, and any rotation will do.
    const Quaternion rotation = length > 1e-6f ? Math::FromToRotation(Vector3(0, 1, 0), axis) : Math::Identity();
    const btCapsuleShape capsule(std::max(radius, 1e-4f), length);
    // The sweep starts from the middle of the capsule: end points (0, 0, 0) and (0, 2, 0) give
    // length 2 and centre (0, 1, 0).
    return PhysicsWorld::Get().Sweep(capsule, (point0 + point1) * 0.5f, rotation, direction, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask) {
    return PhysicsWorld::Get().OverlapSphere(center, radius, layerMask);
}

void Physics::SyncTransforms() { PhysicsWorld::Get().Sync(); }

void Physics::Reset() {
    PhysicsWorld::Reset();
    // Fetched after the reset, because the old world has been deleted. Components that are still
    // active and enabled have already been added to the new one.
    PhysicsWorld& world = PhysicsWorld::Get();
    world.SetGravity(Vector3(0.0f, -9.81f, 0.0f));
    world.SetSolverIterations(20);
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) world.SetLayerCollision(a, b, true);
}

}  // namespace Engine
