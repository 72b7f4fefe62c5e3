// Ragdolls standing on a plane, kept upright by PD torques every step, at 1/120 s: our physics
// layer against the same scene built directly on Bullet.

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Featherstone/btMultiBodyDynamicsWorld.h>

#include <string>
#include <vector>

#include "Compare.h"
#include "RagdollPeer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace Engine;
using Bench::BulletScene;
using Bench::Controller;
using Bench::Part;
using Bench::PartCount;
using Bench::Parts;
using Bench::Spot;
using Bench::UnitCapsule;

constexpr int Repeats = 5;

// The figures lie end to end in `bodies`, PartCount entries each in the order of Parts, and
// `controllers` runs parallel to it. So index i belongs to figure i / PartCount and to part i %
// PartCount, which HipsHeight and Step both rely on.
struct OurScene {
    std::vector<Rigidbody*> bodies;
    std::vector<Controller> controllers;

    explicit OurScene(int figures) {
        World::Reset();
        Physics::Reset();
        GameObject::Create("Ground")->AddComponent<PlaneCollider>();
        const std::vector<Vector3> capsule = UnitCapsule();
        for (int f = 0; f < figures; ++f) {
            std::vector<Rigidbody*> figure;
            for (const Part& p : Parts) {
                // A parent is looked up among the bodies already made for this figure, so Parts
                // has to list every parent before its children. A negative index marks a root,
                // which gets neither a parent object nor a joint.
                GameObject* parent = p.parent < 0 ? nullptr : &figure[p.parent]->Owner();
                auto* o = GameObject::Create(p.name, parent);
                // The position is the figure's spot plus the part's own center, with no parent's
                // offset taken into account.
                o->GetTransform().SetPosition(Spot(f) + p.center);
                // The scale sits on a leaf under the part, so no part's children inherit it.
                auto* shape = GameObject::Create(std::string(p.name) + "Shape", o);
                shape->GetTransform().SetLocalScale(p.scale);
                shape->AddComponent<MeshCollider>()->SetPoints(capsule);
                auto* body = o->AddComponent<Rigidbody>();
                body->SetMass(p.mass);
                body->SetMaxAngularVelocity(62.831856f);
                if (p.parent >= 0) {
                    auto* joint = o->AddComponent<Joint>();
                    joint->type = p.joint;
                    // The part's own object is unscaled, so the scale has to be multiplied in
                    // here: a scale.y of 0.4 puts the anchor 0.2 above the part's center.
                    joint->anchor = {0, 0.5f * p.scale.y, 0};  // the part's top end
                    // Hinges take X as their main axis and the other joints take Y, the axis the
                    // anchor is offset along; the secondary axis is the other of the two, so the
                    // pair stays perpendicular.
                    joint->axis = p.joint == Joint::Type::Hinge ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
                    joint->secondaryAxis = p.joint == Joint::Type::Hinge ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
                    joint->swingLimit1 = p.swing1;
                    joint->swingLimit2 = p.swing2;
                    joint->twistLimit = p.twist;
                    joint->lowLimit = p.low;
                    joint->highLimit = p.high;
                    joint->SetConnectedBody(figure[p.parent]);
                }
                figure.push_back(body);
            }
            bodies.insert(bodies.end(), figure.begin(), figure.end());
        }
        // Sized only once every figure is in, giving each body a controller of its own at the same
        // index.
        controllers.resize(bodies.size());
    }
    ~OurScene() { World::Reset(); }

    btDispatcher& Dispatcher() { return *PhysicsWorld::Get().Bullet().getDispatcher(); }
    btCollisionWorld& CollisionWorld() { return PhysicsWorld::Get().Bullet(); }
    float HipsHeight() const {
        float sum = 0.0f;
        // Striding by PartCount visits the first part of each figure; at least one figure is
        // needed, or the mean divides by zero.
        for (std::size_t i = 0; i < bodies.size(); i += PartCount) sum += bodies[i]->GetTransform().Position().y;
        return sum / (bodies.size() / PartCount);
    }

    void Step() {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const Part& p = Parts[i % PartCount];
            // Parts with a zero gain get no torque and their controller is never called.
            if (p.kp == 0.0f) continue;
            // Torques go in before the simulation call below, so that this step already acts on
            // them.
            bodies[i]->AddTorque(controllers[i].Torque(bodies[i]->Rotation(), p.kp, p.kd));
        }
        Physics::Simulate(Bench::RagdollStep);
    }
};

// Contact points in the world and the mean hips height: both sides must simulate the same scene.
void Count(benchmark::State& state, btDispatcher& dispatcher, btCollisionWorld& world, float hipsHeight) {
    // Pairs come from the broadphase, whose boxes merely overlap, and a manifold may hold no
    // contacts, so the points are summed separately.
    state.counters["pairs"] = world.getPairCache()->getNumOverlappingPairs();
    int points = 0;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) points += dispatcher.getManifoldByIndexInternal(m)->getNumContacts();
    state.counters["manifolds"] = dispatcher.getNumManifolds();
    state.counters["points"] = points;
    state.counters["hips_y"] = hipsHeight;
}

// Scene needs a constructor taking the figure count, plus Step, Dispatcher, CollisionWorld and
// HipsHeight. The timed steps carry on from the settled state, and the counters are read after the
// timing, from the final state.
template <class Scene>
void Ragdolls(benchmark::State& state, int figures) {
    Scene scene(figures);
    for (int i = 0; i < 120; ++i) scene.Step();  // let them settle on the ground
    for (auto _ : state) scene.Step();
    Count(state, scene.Dispatcher(), scene.CollisionWorld(), scene.HipsHeight());
}

// Initialising this constant runs the lambda, which is what registers both sides under the same
// sizes and repeats.
const bool registered = [] {
    const std::vector<int> sizes = {1, 5, 20, 50, 100};
    Bench::Register("physics", "ragdolls", "ours", sizes, Ragdolls<OurScene>, Repeats);
    Bench::Register("physics", "ragdolls", "bullet", sizes, Ragdolls<BulletScene>, Repeats);
    return true;
}();

}  // namespace
