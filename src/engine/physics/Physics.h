#pragma once
// The physics world: one step at a time (no automatic stepping, no sleeping), world queries and
// settings. Transform writes reach the world before the next step or query; a step writes the
// poses of simulated bodies back to their transforms and delivers contact and trigger notices
// before it returns. The same inputs give the same results in one build.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class Collider;

class Physics {
public:
    static constexpr std::uint32_t AllLayers = 0xffffffffu;
    // Solid pairs count as touching while their surfaces are closer than this (m).
    static constexpr float ContactOffset = 0.01f;

    // Exactly one step of dt seconds; consumes the forces added since the last step.
    static void Simulate(float dt);

    static Vector3 Gravity();
    static void SetGravity(const Vector3& value);
    static int SolverIterations();
    static void SetSolverIterations(int value);
    // Layers collide with each other unless switched off here (queries ignore this matrix).
    static void SetLayerCollision(int layerA, int layerB, bool collide);
    static bool LayersCollide(int layerA, int layerB);

    // Queries see enabled solid colliders only: triggers never answer them.
    // Nearest hit along the ray.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                        std::uint32_t layerMask = AllLayers);
    // Every collider the moving sphere or capsule touches within maxDistance, sorted by
    // distance and then by collider id. Colliders the shape overlaps at its start are left out.
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                 float maxDistance, std::uint32_t layerMask = AllLayers);
    static std::vector<RaycastHit> CapsuleCastAll(const Vector3& point0, const Vector3& point1, float radius,
                                                  const Vector3& direction, float maxDistance,
                                                  std::uint32_t layerMask = AllLayers);
    // Solid colliders overlapping the sphere, by id.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                std::uint32_t layerMask = AllLayers);

    // Pushes pending transform writes into the world now (queries and Simulate do it themselves).
    static void SyncTransforms();
    // Forgets every setting and rebuilds an empty world (tests, shutdown).
    static void Reset();
};

}  // namespace Engine
