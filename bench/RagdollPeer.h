#pragma once
// The 10-part humanoid of the ragdoll benchmarks, and the same figures built and stepped directly
// on Bullet: the peer that our physics layer and the game's enemies are measured against.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Joint.h"

namespace Bench {

using Engine::Quaternion;
using Engine::Vector3;

constexpr float RagdollStep = 1.0f / 120.0f;

// One part of the figure: parent index, centre, scale of the unit capsule, mass, PD gains, joint.
struct Part {
    const char* name;
    int parent;
    Vector3 center;
    Vector3 scale;
    float mass;
    float kp, kd;  // 0: not controlled
    Engine::Joint::Type joint;
    float swing1, swing2, twist, low, high;
};

constexpr int PartCount = 10;
// The 10-part humanoid of the tuning notes, 12 kg and about 1.91 m tall, facing +z.
extern const Part Parts[PartCount];

// The generated unit capsule of the enemy parts (radius 0.5, height 1, rounded ends 0.2 deep,
// 8 divisions around), whose hull every part collides with, shaped by its transform.
std::vector<Vector3> UnitCapsule();

// Where figure number `figure` stands: rows of ten, 2 m apart.
Vector3 Spot(int figure);

// PD on the rotation error toward upright, with the derivative of the error (as the enemies do).
struct Controller {
    Vector3 previous{0.0f};
    bool first = true;
    Vector3 Torque(const Quaternion& rotation, float kp, float kd);
};

// The figures on a plane, directly on Bullet. Each step applies the PD torques and, when a walk
// target is set, a proportional walking force on the upper legs toward it (the enemies' law) to
// every figure but the last `standing` ones. Walkers carry the two eyeballs of the enemies' eye
// template: bodies without a shape on free ball joints in the head, held forward by PD torques.
struct BulletScene {
    struct Walk {
        Vector3 target;
        int standing = 0;
        float speed = 1.0f;
        float gain = 200.0f;  // N per m/s of horizontal velocity error, on each upper leg
    };

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btStaticPlaneShape plane{btVector3(0, 1, 0), 0};
    std::unique_ptr<btRigidBody> ground;
    std::vector<std::unique_ptr<btConvexHullShape>> shapes;  // one per part kind
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRigidBody>> eyeBalls;
    std::vector<Controller> eyeControllers;
    btCompoundShape noShape;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<Controller> controllers;
    std::optional<Walk> walk;

    explicit BulletScene(int figures, std::optional<Walk> walk = std::nullopt);
    ~BulletScene();
    btDispatcher& Dispatcher() { return dispatcher; }
    btCollisionWorld& CollisionWorld() { return world; }
    float HipsHeight() const;
    void Step();

private:
    void AddEyeBalls(int walkers);
};

}  // namespace Bench
