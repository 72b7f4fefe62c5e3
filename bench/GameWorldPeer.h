#pragma once
// The running game's physics scene rebuilt directly on Bullet: a world of the same class and
// solver settings holding a copy of every body and collision object the engine made for the
// level (the very same shapes, masses, inertia, friction, filter groups and pair filter) and of
// every joint (frames, limits, softness), stepped at the same rate with the least control that
// keeps the figures up and walking: PD torques toward their start pose and the walking force on
// the walkers' upper legs. The game frame's time beyond this peer's is the game's and the engine
// layer's own work.

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Featherstone/btMultiBodyConstraintSolver.h>
#include <BulletDynamics/Featherstone/btMultiBodyDynamicsWorld.h>

#include <memory>
#include <vector>

#include "RagdollPeer.h"
#include "engine/core/Math.h"

namespace Bench {

class GameWorldPeer {
public:
    // Walkers are the bodies under objects named "Walker_…"; they walk toward `walkTarget`.
    GameWorldPeer(btMultiBodyDynamicsWorld& game, const Vector3& walkTarget);
    ~GameWorldPeer();

    // One physics step of 1/120 s.
    void Step();
    std::size_t Objects() const { return objects.size(); }  // bodies and collision objects
    int Joints() const { return static_cast<int>(joints.size()); }
    // Whether something of the game's world could not be copied (multibodies, other joint kinds).
    bool Incomplete() const { return incomplete; }
    // Mean height of the walkers' hips.
    float HipsHeight() const;

private:
    struct Body {
        btRigidBody* body = nullptr;
        float kp = 0.0f, kd = 0.0f;
        bool acceleration = false;  // the gains act on the body's inertia (the eyeballs)
        Quaternion rest{1.0f, 0.0f, 0.0f, 0.0f};
        Controller pd;
        float drag = 0.0f, angularDrag = 0.0f, maxAngularVelocity = 0.0f;
        int walkingHips = -1;  // an upper leg of a walker: the index of its hips
        bool walkerHips = false;
    };

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btMultiBodyConstraintSolver solver;
    btMultiBodyDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionObject>> objects;  // bodies among them
    std::vector<Body> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    Vector3 target;
    bool incomplete = false;
};

}  // namespace Bench
