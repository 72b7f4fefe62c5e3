#include <cmath>

#include "engine/core/Json.h"
#include "engine/core/Template.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "PhysicsFixture.h"

using namespace Engine;

namespace {

// Points of a unit capsule (height 1, radius 0.5, along y): rings of 8 around two hemispheres.
std::vector<Vector3> UnitCapsulePoints() {
    std::vector<Vector3> points;
    const int divisions = 8;
    for (int ring = 0; ring <= divisions / 2; ++ring) {
        const float phi = Math::Pi * 0.5f * ring / (divisions / 2);
        for (int i = 0; i < divisions; ++i) {
            const float theta = 2.0f * Math::Pi * i / divisions;
            const float r = 0.5f * std::cos(phi);
            const float y = 0.5f * std::sin(phi);
            points.push_back({r * std::cos(theta), y, r * std::sin(theta)});
            points.push_back({r * std::cos(theta), -y, r * std::sin(theta)});
        }
    }
    return points;
}

}  // namespace

TEST_F(PhysicsTest, ForceModesGiveTheStatedVelocityChange) {
    Physics::SetGravity(Vector3(0.0f));
    const float dt = 0.01f;
    const float mass = 2.0f;
    // Sphere of radius 0.5 and 2 kg: I = 0.4 · 2 · 0.25 = 0.2 kg·m² about every axis.
    const float inertia = 0.2f;
    const struct { ForceMode mode; float linear; float angular; } cases[] = {
        {ForceMode::Force, 4.0f * dt / mass, 4.0f * dt / inertia},
        {ForceMode::Acceleration, 4.0f * dt, 4.0f * dt},
        {ForceMode::Impulse, 4.0f / mass, 4.0f / inertia},
        {ForceMode::VelocityChange, 4.0f, 4.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto* o = Object("Ball", {0, 0, 0});
        o->AddComponent<SphereCollider>();
        auto* body = o->AddComponent<Rigidbody>();
        body->SetMass(mass);
        body->SetAngularDrag(0.0f);
        body->SetMaxAngularVelocity(1000.0f);
        // Added twice: forces accumulate, and nothing moves before the step.
        body->AddForce({2, 0, 0}, c.mode);
        body->AddForce({2, 0, 0}, c.mode);
        body->AddTorque({0, 4, 0}, c.mode);
        EXPECT_EQ(body->Velocity(), Vector3(0.0f));
        Physics::Simulate(dt);
        EXPECT_NEAR(body->Velocity().x, c.linear, 1e-4f * std::max(1.0f, c.linear));
        EXPECT_NEAR(body->AngularVelocity().y, c.angular, 1e-3f * std::max(1.0f, c.angular));
        // Consumed by that step.
        const Vector3 v = body->Velocity();
        Physics::Simulate(dt);
        EXPECT_NEAR(body->Velocity().x, v.x, 1e-5f);
        Destroy(o);
    }
}

TEST_F(PhysicsTest, ForceAtPositionAddsTheMatchingTorque) {
    Physics::SetGravity(Vector3(0.0f));
    auto* body = Box("Box", {0, 0, 0}, 1.0f);
    body->SetAngularDrag(0.0f);
    // 1 kg unit cube: I = 1/6 about each axis; an impulse of 1 along x at 0.5 above the centre
    // turns it about −z at 0.5 · 6 = 3 rad/s.
    body->AddForceAtPosition({1, 0, 0}, {0, 0.5f, 0}, ForceMode::Impulse);
    Physics::Simulate(Step);
    EXPECT_NEAR(body->Velocity().x, 1.0f, 1e-4f);
    EXPECT_NEAR(body->AngularVelocity().z, -3.0f, 1e-3f);
}

TEST_F(PhysicsTest, FirstStepAfterABuildUsesTheWorldInertiaOfTheNewPose) {
    // A 3 kg box of 0.4 × 1 × 2 m turned well away from the world axes, hit off its centre in
    // the very step its body is (re)built: ω = I_world⁻¹ (r × J), with I_world = R I Rᵀ.
    Physics::SetGravity(Vector3(0.0f));
    const float mass = 3.0f;
    const Quaternion turn = Math::AngleAxis(50.0f, glm::normalize(Vector3(1, 2, 3)));
    const auto expected = [&](const Vector3& size, const Vector3& r, const Vector3& j) {
        const Vector3 s2 = size * size;
        const Vector3 moments = mass / 12.0f * Vector3(s2.y + s2.z, s2.x + s2.z, s2.x + s2.y);
        const glm::mat3 rotation = glm::mat3_cast(turn);
        glm::mat3 principal(0.0f);
        for (int i = 0; i < 3; ++i) principal[i][i] = moments[i];
        const glm::mat3 inertia = rotation * principal * glm::transpose(rotation);
        return glm::inverse(inertia) * glm::cross(r, j);
    };
    const Vector3 impulse(0.0f, 0.0f, 2.0f);
    const Vector3 offset = turn * Vector3(0.2f, 0.5f, 0.3f);
    const struct { const char* name; bool builtBefore; } cases[] = {
        {"created turned", false},
        {"turned and reshaped in one frame", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 size(0.4f, 1.0f, 2.0f);
        auto* body = Box("Box", {0, 0, 0}, mass, c.builtBefore ? Vector3(2.0f, 1.0f, 0.4f) : size);
        body->SetAngularDrag(0.0f);
        body->SetMaxAngularVelocity(1000.0f);
        if (c.builtBefore) {
            Physics::Simulate(Step);
            body->Owner().GetComponent<BoxCollider>()->SetSize(size);
        }
        body->GetTransform().SetRotation(turn);
        body->AddForceAtPosition(impulse, offset, ForceMode::Impulse);
        Physics::Simulate(Step);
        const Vector3 want = expected(size, offset, impulse);
        EXPECT_LT(glm::length(body->AngularVelocity() - want), 0.01f * glm::length(want))
            << "got " << body->AngularVelocity().x << ", " << body->AngularVelocity().y << ", "
            << body->AngularVelocity().z << "; want " << want.x << ", " << want.y << ", " << want.z;
        Destroy(&body->Owner());
    }
}

TEST_F(PhysicsTest, DroppedBodiesComeToRestOnTheFloor) {
    Floor();
    struct Case {
        const char* name;
        float restHeight;  // of the object's origin
    };
    auto* box = Box("Box", {-4, 1.5f, 0});
    auto* ballObject = Object("Ball", {0, 1.5f, 0});
    ballObject->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* ball = ballObject->AddComponent<Rigidbody>();
    ball->SetAngularDrag(5.0f);  // a ball rolls on forever otherwise
    // A limb: convex hull of a unit capsule, scaled 0.2 × 0.5 × 0.2 and lying on its side.
    auto* limbObject = Object("Limb", {4, 1.0f, 0});
    limbObject->GetTransform().SetLocalScale({0.2f, 0.5f, 0.2f});
    limbObject->GetTransform().SetRotation(Math::AngleAxis(90.0f, {0, 0, 1}));
    limbObject->AddComponent<MeshCollider>()->SetPoints(UnitCapsulePoints());
    auto* limb = limbObject->AddComponent<Rigidbody>();
    Run(480);
    const struct { Rigidbody* body; float height; float tolerance; } cases[] = {
        {box, 0.5f, 0.01f},
        {ball, 0.25f, 0.01f},
        {limb, 0.1f + 0.005f, 0.01f},  // half the scaled width plus the hull margin
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body->Owner().Name());
        EXPECT_NEAR(c.body->GetTransform().Position().y, c.height, c.tolerance);
        EXPECT_LT(glm::length(c.body->Velocity()), 0.05f);
    }
}

TEST_F(PhysicsTest, DampingFollowsTheLinearLaw) {
    Physics::SetGravity(Vector3(0.0f));
    auto* body = Box("Box", {0, 0, 0});
    body->SetDrag(2.0f);
    body->SetAngularDrag(3.0f);
    body->SetVelocity({1, 0, 0});
    body->SetAngularVelocity({0, 2, 0});
    const float dt = 0.01f;
    Run(10, dt);
    EXPECT_NEAR(body->Velocity().x, std::pow(1.0f - 2.0f * dt, 10.0f), 1e-5f);
    EXPECT_NEAR(body->AngularVelocity().y, 2.0f * std::pow(1.0f - 3.0f * dt, 10.0f), 1e-4f);
    // A drag beyond 1/dt stops the body in one step rather than reversing it.
    body->SetDrag(500.0f);
    Physics::Simulate(dt);
    EXPECT_EQ(body->Velocity().x, 0.0f);
}

TEST_F(PhysicsTest, AngularSpeedIsClampedToTheBodysLimit) {
    Physics::SetGravity(Vector3(0.0f));
    auto* body = Box("Box", {0, 0, 0});
    body->SetAngularDrag(0.0f);
    body->SetAngularVelocity({0, 0, 20});
    EXPECT_EQ(body->AngularVelocity(), Vector3(0, 0, 20));  // a write reads back at once
    Physics::Simulate(Step);
    EXPECT_NEAR(glm::length(body->AngularVelocity()), 7.0f, 1e-4f);  // the low default
    body->SetMaxAngularVelocity(62.831856f);
    body->SetAngularVelocity({0, 0, 20});
    Physics::Simulate(Step);
    EXPECT_NEAR(glm::length(body->AngularVelocity()), 20.0f, 1e-3f);
}

TEST_F(PhysicsTest, MassAndCentreOfMassFollowTheColliders) {
    // Two unit boxes, one on the body and one 2 m to its right on a child: centroid at x = 1.
    auto* root = Object("Body", {0, 0, 0});
    root->AddComponent<BoxCollider>();
    auto* side = Object("Side", {2, 0, 0}, root);
    auto* sideBox = side->AddComponent<BoxCollider>();
    auto* body = root->AddComponent<Rigidbody>();
    body->SetMass(2.0f);
    EXPECT_NEAR(body->WorldCenterOfMass().x, 1.0f, 1e-5f);
    const Vector3 inertia = body->InertiaTensor();
    // Two 1 kg unit cubes 1 m either side of the centre: Iyy = 2 · (1/6 + 1).
    EXPECT_NEAR(inertia.y, 2.0f * (1.0f / 6.0f + 1.0f), 1e-4f);

    // Mass changes keep the centre and scale the inertia.
    body->SetMass(6.0f);
    EXPECT_NEAR(body->WorldCenterOfMass().x, 1.0f, 1e-5f);
    EXPECT_NEAR(body->InertiaTensor().y, 3.0f * inertia.y, 1e-3f);

    // A collider whose shape changes moves the centre (the side box now has 8 × the volume).
    sideBox->SetSize(Vector3(2.0f));
    EXPECT_NEAR(body->WorldCenterOfMass().x, 16.0f / 9.0f, 1e-4f);

    // A centre set by the template wins over the colliders until it is reset.
    body->SetCenterOfMass({0.25f, 0, 0});
    EXPECT_NEAR(body->WorldCenterOfMass().x, 0.25f, 1e-5f);
    body->ResetCenterOfMass();
    EXPECT_NEAR(body->WorldCenterOfMass().x, 16.0f / 9.0f, 1e-4f);
    // World centre moves with the body.
    root->GetTransform().SetPosition({0, 3, 0});
    EXPECT_NEAR(body->WorldCenterOfMass().y, 3.0f, 1e-5f);
}

TEST_F(PhysicsTest, NestedBodiesDoNotDragEachOther) {
    Physics::SetGravity(Vector3(0.0f));
    auto* parent = Box("Parent", {0, 0, 0});
    auto* child = Box("Child", {0, 3, 0});
    child->Owner().SetParent(&parent->Owner());
    auto* follower = Object("Follower", {0, -3, 0}, &parent->Owner());  // body-less collider of the parent
    follower->AddComponent<SphereCollider>();
    auto* kinematicChild = Box("Kinematic", {3, 0, 0});
    kinematicChild->SetKinematic(true);
    kinematicChild->Owner().SetParent(&parent->Owner());

    parent->SetVelocity({1, 0, 0});
    Run(60);
    const float moved = 60 * Step;
    EXPECT_NEAR(parent->GetTransform().Position().x, moved, 1e-4f);
    // The child body keeps its own simulated pose; the kinematic child and the collider follow.
    EXPECT_NEAR(child->GetTransform().Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(child->GetTransform().Position().y, 3.0f, 1e-5f);
    EXPECT_NEAR(kinematicChild->GetTransform().Position().x, 3.0f + moved, 1e-4f);
    Physics::SyncTransforms();
    EXPECT_NEAR(follower->GetComponent<Collider>()->Bounds().center.x, moved, 1e-4f);
}

TEST_F(PhysicsTest, TransformWritesTeleportWithoutVelocity) {
    Floor();
    auto* platformObject = Object("Platform", {0, 1, 0});
    platformObject->AddComponent<BoxCollider>()->SetSize({2, 0.2f, 2});
    auto* platform = platformObject->AddComponent<Rigidbody>();
    platform->SetKinematic(true);
    auto* box = Box("Box", {5, 3, 0});
    box->SetVelocity({0, -1, 0});

    // Teleport both; the box keeps its velocity, the kinematic platform gains none.
    platformObject->GetTransform().SetPosition({0, 2, 0});
    box->GetTransform().SetPosition({0, 4, 0});
    Physics::Simulate(Step);
    EXPECT_EQ(platform->Velocity(), Vector3(0.0f));
    EXPECT_NEAR(platformObject->GetTransform().Position().y, 2.0f, 1e-6f);
    EXPECT_NEAR(box->GetTransform().Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(box->GetTransform().Position().y, 4.0f - Step * (1.0f + 9.81f * Step), 1e-4f);
    // The box lands on the platform, not on the floor.
    Run(240);
    EXPECT_NEAR(box->GetTransform().Position().y, 2.1f + 0.5f, 0.01f);

    // A body turned dynamic keeps its pose and falls from there.
    platform->SetKinematic(false);
    Physics::Simulate(Step);
    EXPECT_NEAR(platformObject->GetTransform().Position().y, 2.0f, 1e-3f);
    EXPECT_LT(platform->Velocity().y, 0.0f);
}

TEST_F(PhysicsTest, SameSceneSteppedTwiceGivesIdenticalPoses) {
    auto runScene = [this] {
        Floor();
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 6; ++i) {
            auto* b = Box("Box" + std::to_string(i), {0.3f * i, 1.0f + 1.1f * i, 0.2f * i}, 1.0f + i);
            b->GetTransform().SetRotation(Math::Euler({10.0f * i, 20.0f * i, 5.0f * i}));
            bodies.push_back(b);
        }
        std::vector<float> poses;
        for (int step = 0; step < 240; ++step) {
            bodies[step % 6]->AddTorque({0.5f, 0, 0.25f}, ForceMode::Impulse);
            Physics::Simulate(Step);
        }
        for (Rigidbody* b : bodies) {
            const Vector3 p = b->GetTransform().Position();
            const Quaternion q = b->GetTransform().Rotation();
            poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return poses;
    };
    const std::vector<float> first = runScene();
    ResetEngine();
    Physics::Reset();
    const std::vector<float> second = runScene();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
}

TEST_F(PhysicsTest, DestroyedAndInactiveBodiesLeaveTheWorldAtOnce) {
    auto* box = Box("Box", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
    EXPECT_EQ(hit.collider.Get(), box->Owner().GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));

    box->Owner().SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
    box->Owner().SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
    Destroy(&box->Owner());
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
    Physics::Simulate(Step);  // nothing left to touch the freed memory
    World::FreeDestroyed();
    Physics::Simulate(Step);
}

TEST_F(PhysicsTest, BodiesAndCollidersComeFromTemplates) {
    const auto parsed = Json::Parse(R"({
        "name": "Limb",
        "components": [
            {"type": "Rigidbody", "mass": 3, "isKinematic": true, "maxAngularVelocity": 20},
            {"type": "BoxCollider", "size": [0.5, 1, 0.5], "friction": 0.5}
        ],
        "children": [{"name": "Tip", "transform": {"position": [0, 1, 0]},
                      "components": [{"type": "SphereCollider", "radius": 0.25, "isTrigger": true}]}]
    })", "Limb.json");
    ASSERT_TRUE(parsed.document);
    const auto limbTemplate = Template::Read(*parsed.document);
    ASSERT_FALSE(limbTemplate->HasErrors());
    GameObject* limb = limbTemplate->Instantiate({0, 5, 0}, Math::Identity());
    auto* body = limb->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Mass(), 3.0f);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(body->MaxAngularVelocity(), 20.0f);
    auto* tip = limb->Find("Tip")->GetComponent<SphereCollider>();
    EXPECT_TRUE(tip->IsTrigger());
    EXPECT_EQ(tip->AttachedRigidbody(), body);
    EXPECT_NEAR(limb->GetComponent<Collider>()->Bounds().extents.y, 0.5f, 1e-4f);
    Run(10);  // kinematic: it stays
    EXPECT_EQ(limb->GetTransform().Position(), Vector3(0, 5, 0));
}
