// Ragdolls standing on a plane, kept upright by PD torques every step, at 1/120 s: our physics
// layer against the same scene built directly on Bullet.

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Featherstone/btMultiBodyDynamicsWorld.h>
#include <LinearMath/btConvexHullComputer.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Compare.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MassProperties.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/Rigidbody.h"
#include "parvo/mesh/ModelGenerator.h"

namespace {

using namespace Engine;
using BulletMath::FromBt;
using BulletMath::ToBt;

constexpr float Step = 1.0f / 120.0f;
constexpr int Repeats = 5;

// One part of the figure: parent index, centre, scale of the unit capsule, mass, PD gains, joint.
struct Part {
    const char* name;
    int parent;
    Vector3 center;
    Vector3 scale;
    float mass;
    float kp, kd;  // 0: not controlled
    Joint::Type joint;
    float swing1, swing2, twist, low, high;
};

// The 10-part humanoid of the tuning notes, 12 kg and about 1.91 m tall, facing +z. A hinge's
// positive angle turns its part right-handed about +x: knees bend back (0 … 2.2), elbows forward.
const Part Parts[] = {
    {"Hips", -1, {0, 1.325f, 0}, {0.45f, 0.65f, 0.30f}, 4.0f, 400, 7, Joint::Type::Ball, 0, 0, 0, 0, 0},
    {"Head", 0, {0, 1.80f, 0}, {0.30f, 0.30f, 0.30f}, 1.0f, 20, 0.5f, Joint::Type::Ball, 0.6f, 0.6f, 0.8f, 0, 0},
    {"UpperLegL", 0, {-0.12f, 0.75f, 0}, {0.20f, 0.50f, 0.20f}, 1.5f, 120, 0.7f, Joint::Type::Ball, 1.6f, 0.6f, 0.3f, 0, 0},
    {"UpperLegR", 0, {0.12f, 0.75f, 0}, {0.20f, 0.50f, 0.20f}, 1.5f, 120, 0.7f, Joint::Type::Ball, 1.6f, 0.6f, 0.3f, 0, 0},
    {"LowerLegL", 2, {-0.12f, 0.25f, 0}, {0.16f, 0.50f, 0.16f}, 1.0f, 80, 0.5f, Joint::Type::Hinge, 0, 0, 0, 0, 2.2f},
    {"LowerLegR", 3, {0.12f, 0.25f, 0}, {0.16f, 0.50f, 0.16f}, 1.0f, 80, 0.5f, Joint::Type::Hinge, 0, 0, 0, 0, 2.2f},
    {"UpperArmL", 0, {-0.29f, 1.475f, 0}, {0.12f, 0.35f, 0.12f}, 0.5f, 0, 0, Joint::Type::Ball, 1.5f, 0.8f, 0.3f, 0, 0},
    {"UpperArmR", 0, {0.29f, 1.475f, 0}, {0.12f, 0.35f, 0.12f}, 0.5f, 0, 0, Joint::Type::Ball, 1.5f, 0.8f, 0.3f, 0, 0},
    {"LowerArmL", 6, {-0.29f, 1.125f, 0}, {0.10f, 0.35f, 0.10f}, 0.5f, 0, 0, Joint::Type::Hinge, 0, 0, 0, -2.2f, 0},
    {"LowerArmR", 7, {0.29f, 1.125f, 0}, {0.10f, 0.35f, 0.10f}, 0.5f, 0, 0, Joint::Type::Hinge, 0, 0, 0, -2.2f, 0},
};
constexpr int PartCount = 10;

// The generated unit capsule of the enemy parts (radius 0.5, height 1, rounded ends 0.2 deep,
// 8 divisions around), whose hull every part collides with, shaped by its transform.
std::vector<Vector3> UnitCapsule() {
    const Parvo::Model model = Parvo::ModelGenerator::GenerateCapsule("Capsule", {0, 1, 0}, 0.5f, 1.0f, 0.2f, 8, 1,
                                                                     {0, 1}, {0, 1});
    std::vector<Vector3> points;
    std::vector<Parvo::Model::PrimitiveList> lists;
    model.ToArrays(points, nullptr, nullptr, nullptr, nullptr, lists);
    return points;
}

Vector3 Spot(int figure) { return {2.0f * (figure % 10), 0.0f, 2.0f * (figure / 10)}; }

// PD on the rotation error toward upright, with the derivative of the error (as the enemies do).
struct Controller {
    Vector3 previous{0.0f};
    bool first = true;
    Vector3 Torque(const Quaternion& rotation, float kp, float kd) {
        Quaternion delta = glm::normalize(glm::inverse(rotation));
        if (delta.w < 0.0f) delta = -delta;
        const float angle = 2.0f * std::atan2(glm::length(Vector3(delta.x, delta.y, delta.z)), delta.w);
        const Vector3 error = Math::Normalize(Vector3(delta.x, delta.y, delta.z)) * angle;
        const Vector3 derivative = first ? Vector3(0.0f) : (error - previous) / Step;
        previous = error;
        first = false;
        return error * kp + derivative * kd;
    }
};

// ---- ours -------------------------------------------------------------------------------------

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
                GameObject* parent = p.parent < 0 ? nullptr : &figure[p.parent]->Owner();
                auto* o = GameObject::Create(p.name, parent);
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
                    joint->anchor = {0, 0.5f * p.scale.y, 0};  // the part's top end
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
        controllers.resize(bodies.size());
    }
    ~OurScene() { World::Reset(); }

    btDispatcher& Dispatcher() { return *PhysicsWorld::Get().Bullet().getDispatcher(); }
    btCollisionWorld& CollisionWorld() { return PhysicsWorld::Get().Bullet(); }
    float HipsHeight() const {
        float sum = 0.0f;
        for (std::size_t i = 0; i < bodies.size(); i += PartCount) sum += bodies[i]->GetTransform().Position().y;
        return sum / (bodies.size() / PartCount);
    }

    void Step() {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const Part& p = Parts[i % PartCount];
            if (p.kp == 0.0f) continue;
            bodies[i]->AddTorque(controllers[i].Torque(bodies[i]->Rotation(), p.kp, p.kd));
        }
        Physics::Simulate(::Step);
    }
};

// ---- raw Bullet -------------------------------------------------------------------------------

struct BulletScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btStaticPlaneShape plane{btVector3(0, 1, 0), 0};
    std::unique_ptr<btRigidBody> ground;
    std::vector<std::unique_ptr<btConvexHullShape>> shapes;  // one per part kind
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<Controller> controllers;

    explicit BulletScene(int figures) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = 20;
        world.getSolverInfo().m_erp = 0.2f;
        world.getSolverInfo().m_splitImpulse = 1;
        ground = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &plane));
        ground->setFriction(0.8f);
        world.addRigidBody(ground.get());
        const std::vector<Vector3> capsule = UnitCapsule();
        std::vector<Vector3> inertias;
        for (const Part& p : Parts) {
            // The hull of the scaled capsule, with exact inertia (Bullet's own estimate is too large).
            std::vector<Vector3> scaled;
            for (const Vector3& v : capsule) scaled.push_back(v * p.scale);
            auto shape = std::make_unique<btConvexHullShape>();
            for (const Vector3& v : scaled) shape->addPoint(ToBt(v), false);
            shape->setMargin(0.005f);
            shape->recalcLocalAabb();
            btConvexHullComputer hull;
            std::vector<float> coords;
            for (const Vector3& v : scaled) coords.insert(coords.end(), {v.x, v.y, v.z});
            hull.compute(coords.data(), 3 * sizeof(float), static_cast<int>(scaled.size()), 0, 0);
            std::vector<Vector3> vertices;
            std::vector<int> triangles;
            for (int i = 0; i < hull.vertices.size(); ++i) vertices.push_back(FromBt(hull.vertices[i]));
            for (int f = 0; f < hull.faces.size(); ++f) {
                const auto* first = &hull.edges[hull.faces[f]];
                const auto* edge = first->getNextEdgeOfFace();
                while (edge->getTargetVertex() != first->getSourceVertex()) {
                    triangles.insert(triangles.end(),
                                     {first->getSourceVertex(), edge->getSourceVertex(), edge->getTargetVertex()});
                    edge = edge->getNextEdgeOfFace();
                }
            }
            const MassProperties m = MassProperties::Polyhedron(vertices, triangles);
            inertias.push_back(Vector3(m.inertia[0][0], m.inertia[1][1], m.inertia[2][2]) * (p.mass / m.volume));
            shapes.push_back(std::move(shape));
        }
        for (int f = 0; f < figures; ++f) {
            const std::size_t base = bodies.size();
            for (int i = 0; i < PartCount; ++i) {
                const Part& p = Parts[i];
                btRigidBody::btRigidBodyConstructionInfo info(p.mass, nullptr, shapes[i].get(), ToBt(inertias[i]));
                info.m_friction = 0.8f;
                info.m_angularDamping = 0.05f;
                auto body = std::make_unique<btRigidBody>(info);
                body->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(Spot(f) + p.center)));
                body->setActivationState(DISABLE_DEACTIVATION);
                world.addRigidBody(body.get());
                bodies.push_back(std::move(body));
                if (p.parent < 0) continue;
                // Anchor at the top of the child; the parent's frame is taken from the rest pose.
                btRigidBody& child = *bodies.back();
                btRigidBody& parent = *bodies[base + p.parent];
                const btVector3 anchor(0, 0.5f * p.scale.y, 0);  // the child's top end
                const btVector3 inParent = ToBt(p.center - Parts[p.parent].center) + anchor;
                btTransform frameChild, frameParent;
                if (p.joint == Joint::Type::Hinge) {
                    const btQuaternion r(btVector3(0, 1, 0), Math::Pi * 0.5f);  // frame z along x
                    frameChild = btTransform(r, anchor);
                    frameParent = btTransform(r, inParent);
                    auto hinge = std::make_unique<btHingeConstraint>(child, parent, frameChild, frameParent);
                    hinge->setLimit(p.low, p.high, 0.9f, 0.3f, 1.0f);
                    joints.push_back(std::move(hinge));
                } else {
                    const btQuaternion r(btVector3(0, 0, 1), Math::Pi * 0.5f);  // frame x along y
                    frameChild = btTransform(r, anchor);
                    frameParent = btTransform(r, inParent);
                    auto cone = std::make_unique<btConeTwistConstraint>(child, parent, frameChild, frameParent);
                    cone->setLimit(p.swing2, p.swing1, p.twist, 0.9f, 0.3f, 1.0f);
                    joints.push_back(std::move(cone));
                }
                world.addConstraint(joints.back().get(), true);
            }
        }
        controllers.resize(bodies.size());
    }
    btDispatcher& Dispatcher() { return dispatcher; }
    btCollisionWorld& CollisionWorld() { return world; }
    float HipsHeight() const {
        float sum = 0.0f;
        for (std::size_t i = 0; i < bodies.size(); i += PartCount) sum += bodies[i]->getWorldTransform().getOrigin().y();
        return sum / (bodies.size() / PartCount);
    }

    ~BulletScene() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeRigidBody(ground.get());
    }

    void Step() {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const Part& p = Parts[i % PartCount];
            btRigidBody& b = *bodies[i];
            if (p.kp == 0.0f) continue;
            b.applyTorque(ToBt(controllers[i].Torque(FromBt(b.getWorldTransform().getRotation()), p.kp, p.kd)));
        }
        world.stepSimulation(::Step, 0, ::Step);
    }
};

// Contact points in the world and the mean hips height: both sides must simulate the same scene.
void Count(benchmark::State& state, btDispatcher& dispatcher, btCollisionWorld& world, float hipsHeight) {
    state.counters["pairs"] = world.getPairCache()->getNumOverlappingPairs();
    int points = 0;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) points += dispatcher.getManifoldByIndexInternal(m)->getNumContacts();
    state.counters["manifolds"] = dispatcher.getNumManifolds();
    state.counters["points"] = points;
    state.counters["hips_y"] = hipsHeight;
}

template <class Scene>
void Ragdolls(benchmark::State& state, int figures) {
    Scene scene(figures);
    for (int i = 0; i < 120; ++i) scene.Step();  // let them settle on the ground
    for (auto _ : state) scene.Step();
    Count(state, scene.Dispatcher(), scene.CollisionWorld(), scene.HipsHeight());
}

const bool registered = [] {
    const std::vector<int> sizes = {1, 5, 20, 50, 100};
    Bench::Register("physics", "ragdolls", "ours", sizes, Ragdolls<OurScene>, Repeats);
    Bench::Register("physics", "ragdolls", "bullet", sizes, Ragdolls<BulletScene>, Repeats);
    return true;
}();

}  // namespace
