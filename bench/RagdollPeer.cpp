/*
 * Builds jointed ten-part figures directly on Bullet and advances them one fixed time step per
 * call. The constructor makes one hull and inertia per part kind, then gives each figure its own
 * bodies and joints, which share those hulls. Bodies lie in one flat array, body i being part i %
 * PartCount of figure i / PartCount, and the controllers, parent lookup, leg forces and hips
 * average rely on that layout. A step turns current poses and velocities into torques and forces
 * before the solver runs.
 */
#include "RagdollPeer.h"

#include <LinearMath/btConvexHullComputer.h>

#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/MassProperties.h"
#include "parvo/mesh/ModelGenerator.h"

namespace Bench {

using Engine::BulletMath::FromBt;
using Engine::BulletMath::ToBt;
namespace Math = Engine::Math;

// A hinge's positive angle turns its part right-handed about +x: knees bend back (0 … 2.2),
// elbows forward.
const Part Parts[PartCount] = {
    {"Hips", -1, {0, 1.325f, 0}, {0.45f, 0.65f, 0.30f}, 4.0f, 400, 7, Engine::Joint::Type::Ball, 0, 0, 0, 0, 0},
    {"Head", 0, {0, 1.80f, 0}, {0.30f, 0.30f, 0.30f}, 1.0f, 20, 0.5f, Engine::Joint::Type::Ball, 0.6f, 0.6f, 0.8f, 0, 0},
    {"UpperLegL", 0, {-0.12f, 0.75f, 0}, {0.20f, 0.50f, 0.20f}, 1.5f, 120, 0.7f, Engine::Joint::Type::Ball, 1.6f, 0.6f, 0.3f, 0, 0},
    {"UpperLegR", 0, {0.12f, 0.75f, 0}, {0.20f, 0.50f, 0.20f}, 1.5f, 120, 0.7f, Engine::Joint::Type::Ball, 1.6f, 0.6f, 0.3f, 0, 0},
    {"LowerLegL", 2, {-0.12f, 0.25f, 0}, {0.16f, 0.50f, 0.16f}, 1.0f, 80, 0.5f, Engine::Joint::Type::Hinge, 0, 0, 0, 0, 2.2f},
    {"LowerLegR", 3, {0.12f, 0.25f, 0}, {0.16f, 0.50f, 0.16f}, 1.0f, 80, 0.5f, Engine::Joint::Type::Hinge, 0, 0, 0, 0, 2.2f},
    {"UpperArmL", 0, {-0.29f, 1.475f, 0}, {0.12f, 0.35f, 0.12f}, 0.5f, 0, 0, Engine::Joint::Type::Ball, 1.5f, 0.8f, 0.3f, 0, 0},
    {"UpperArmR", 0, {0.29f, 1.475f, 0}, {0.12f, 0.35f, 0.12f}, 0.5f, 0, 0, Engine::Joint::Type::Ball, 1.5f, 0.8f, 0.3f, 0, 0},
    {"LowerArmL", 6, {-0.29f, 1.125f, 0}, {0.10f, 0.35f, 0.10f}, 0.5f, 0, 0, Engine::Joint::Type::Hinge, 0, 0, 0, -2.2f, 0},
    {"LowerArmR", 7, {0.29f, 1.125f, 0}, {0.10f, 0.35f, 0.10f}, 0.5f, 0, 0, Engine::Joint::Type::Hinge, 0, 0, 0, -2.2f, 0},
};

std::vector<Vector3> UnitCapsule() {
    const Parvo::Model model = Parvo::ModelGenerator::GenerateCapsule("Capsule", {0, 1, 0}, 0.5f, 1.0f, 0.2f, 8, 1,
                                                                     {0, 1}, {0, 1});
    std::vector<Vector3> points;
    std::vector<Parvo::Model::PrimitiveList> lists;
    model.ToArrays(points, nullptr, nullptr, nullptr, nullptr, lists);
    return points;
}

// The remainder gives the place in the row and the whole quotient the row: figure 23 stands at x =
// 6, z = 4.
Vector3 Spot(int figure) { return {2.0f * (figure % 10), 0.0f, 2.0f * (figure / 10)}; }

// The inverse rotation is the turn back to upright, and its axis times its angle is the error in
// radians. A part tipped 90° about +x has an error of about -1.57 on x, so kp 400 alone gives
// about -628. Each call stores its error for the next, so a controller belongs to one body and is
// called once per step.
Vector3 Controller::Torque(const Quaternion& rotation, float kp, float kd) {
    Quaternion delta = glm::normalize(glm::inverse(rotation));
    // A quaternion and its negative are the same rotation; a non-negative w picks the shorter way
    // round and keeps the angle within pi.
    if (delta.w < 0.0f) delta = -delta;
    const float angle = 2.0f * std::atan2(glm::length(Vector3(delta.x, delta.y, delta.z)), delta.w);
    const Vector3 error = Math::Normalize(Vector3(delta.x, delta.y, delta.z)) * angle;
    // The first call has no earlier error to compare with, and a difference against zero would
    // give a large false kick.
    const Vector3 derivative = first ? Vector3(0.0f) : (error - previous) / RagdollStep;
    previous = error;
    first = false;
    return error * kp + derivative * kd;
}

BulletScene::BulletScene(int figures, std::optional<Walk> walkGoal) : walk(walkGoal) {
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
        // The false puts off the bounding box update; recalcLocalAabb does it once, after
        // setMargin, because the box includes the margin.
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
            // The face's edge loop is cut into a fan from the first edge's source: a loop 0, 1, 2,
            // 3 gives (0, 1, 2) and (0, 2, 3), and the edge returning to 0 ends it.
            const auto* first = &hull.edges[hull.faces[f]];
            const auto* edge = first->getNextEdgeOfFace();
            while (edge->getTargetVertex() != first->getSourceVertex()) {
                triangles.insert(triangles.end(),
                                 {first->getSourceVertex(), edge->getSourceVertex(), edge->getTargetVertex()});
                edge = edge->getNextEdgeOfFace();
            }
        }
        const Engine::MassProperties m = Engine::MassProperties::Polyhedron(vertices, triangles);
        // Mass over volume scales the inertia from unit density to the part's own. Only the
        // diagonal is kept, since Bullet takes three values about the body's axes.
        inertias.push_back(Vector3(m.inertia[0][0], m.inertia[1][1], m.inertia[2][2]) * (p.mass / m.volume));
        shapes.push_back(std::move(shape));
    }
    for (int f = 0; f < figures; ++f) {
        // Parent indices count within one figure, so base shifts them: part 4 of figure 1 hangs on
        // body 10 + 2. Parts must list a parent before its children, as the parent's body is
        // looked up while the child is added.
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
            // Holds because every body starts unrotated. For LowerLegL y is -0.5 + 0.25 = -0.25,
            // the bottom end of the upper leg.
            const btVector3 inParent = ToBt(p.center - Parts[p.parent].center) + anchor;
            btTransform frameChild, frameParent;
            if (p.joint == Engine::Joint::Type::Hinge) {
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
                // Bullet's first span limits the swing about frame z and its second about frame y,
                // which lies along the x axis here. So swing1 limits the forward and backward
                // swing (1.6 for the upper legs) and swing2 the sideways one (0.6).
                cone->setLimit(p.swing2, p.swing1, p.twist, 0.9f, 0.3f, 1.0f);
                joints.push_back(std::move(cone));
            }
            // The true turns off collision between the two linked bodies, whose ends meet at the
            // joint and would push each other apart.
            world.addConstraint(joints.back().get(), true);
        }
    }
    // Must follow the loop above, since it reads the heads' poses. Ten figures with three standing
    // give 7 walkers and 14 eyeballs.
    if (walk) AddEyeBalls(figures - walk->standing);
    controllers.resize(bodies.size());
    eyeControllers.resize(eyeBalls.size());
}

void BulletScene::AddEyeBalls(int walkers) {
    constexpr float mass = 0.02f, radius = 0.035f;
    // Inertia of a solid sphere, 2/5 m r², about 9.8e-6 kg m²; the empty shape has no volume to
    // derive it from.
    const btVector3 inertia(0.4f * mass * radius * radius, 0.4f * mass * radius * radius, 0.4f * mass * radius * radius);
    for (int f = 0; f < walkers; ++f) {
        btRigidBody& head = *bodies[static_cast<std::size_t>(f) * PartCount + 1];
        for (const float x : {-0.065f, 0.065f}) {
            const btVector3 inHead(x, 0.03f, 0.12f);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &noShape, inertia);
            info.m_angularDamping = 0.05f;
            auto ball = std::make_unique<btRigidBody>(info);
            ball->setWorldTransform(btTransform(btQuaternion::getIdentity(), head.getWorldTransform() * inHead));
            ball->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(ball.get());
            auto joint = std::make_unique<btConeTwistConstraint>(*ball, head, btTransform::getIdentity(),
                                                                 btTransform(btQuaternion::getIdentity(), inHead));
            world.addConstraint(joint.get(), true);
            joints.push_back(std::move(joint));
            eyeBalls.push_back(std::move(ball));
        }
    }
}

float BulletScene::HipsHeight() const {
    float sum = 0.0f;
    for (std::size_t i = 0; i < bodies.size(); i += PartCount) sum += bodies[i]->getWorldTransform().getOrigin().y();
    return sum / (bodies.size() / PartCount);
}

// The world holds bare pointers and, being declared before the bodies and joints, is destroyed
// after them, so they are taken out while still alive.
BulletScene::~BulletScene() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& b : eyeBalls) world.removeRigidBody(b.get());
    world.removeRigidBody(ground.get());
}

void BulletScene::Step() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Part& p = Parts[i % PartCount];
        btRigidBody& b = *bodies[i];
        if (p.kp == 0.0f) continue;
        b.applyTorque(ToBt(controllers[i].Torque(FromBt(b.getWorldTransform().getRotation()), p.kp, p.kd)));
    }
    // The eye template's gains, as accelerations.
    for (std::size_t i = 0; i < eyeBalls.size(); ++i) {
        btRigidBody& b = *eyeBalls[i];
        const Vector3 torque = eyeControllers[i].Torque(FromBt(b.getWorldTransform().getRotation()), 400.0f, 30.0f);
        // Multiplying by the inertia turns the wanted angular acceleration into a torque: an error
        // of 0.1 rad asks for 40 rad/s², about 3.9e-4 N m for this ball.
        b.applyTorque(b.getInvInertiaTensorWorld().inverse() * ToBt(torque));
    }
    if (walk) {
        const std::size_t walking = bodies.size() - static_cast<std::size_t>(walk->standing) * PartCount;
        for (std::size_t hips = 0; hips < walking; hips += PartCount) {
            const Vector3 at = FromBt(bodies[hips]->getCenterOfMassPosition());
            const Vector3 v = FromBt(bodies[hips]->getLinearVelocity());
            const Vector3 w = Math::Normalize(Vector3(walk->target.x - at.x, 0.0f, walk->target.z - at.z));
            // From rest, the default speed and gain put 200 N on each upper leg. The force fades
            // as the hips reach the wanted velocity, and sideways drift is countered too.
            const Vector3 force = walk->gain * (w * walk->speed - Vector3(v.x, 0.0f, v.z));
            for (int leg : {2, 3}) bodies[hips + leg]->applyCentralForce(ToBt(force));
        }
    }
    // With 0 substeps Bullet advances once by exactly the given time, the same step the
    // controllers divide by. It then clears the forces, which is why they are applied anew on
    // every call.
    world.stepSimulation(RagdollStep, 0, RagdollStep);
}

}  // namespace Bench
