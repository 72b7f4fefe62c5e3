#include "engine/core/Template.h"
#include "engine/physics/ArticulatedBody.h"
#include "PhysicsFixture.h"

using namespace Engine;

class ArticulationTest : public PhysicsTest {
protected:
    // An immovable 0.5 m cube at (0, 3.25, 0) with a 0.2 × 1 × 0.2 arm hanging from its bottom face.
    void SetUp() override {
        PhysicsTest::SetUp();
        rootObject = Object("Root", {0, 3.25f, 0});
        rootObject->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f));
        root = rootObject->AddComponent<ArticulatedBody>();
        root->immovable = true;
        armObject = Object("Arm", {0, 2.5f, 0}, rootObject);
        armObject->AddComponent<BoxCollider>()->SetSize({0.2f, 1.0f, 0.2f});
        arm = armObject->AddComponent<ArticulatedBody>();
        arm->anchorPosition = {0, 0.5f, 0};
        arm->maxAngularVelocity = 50.0f;
    }

    float Gap() const {
        // The arm's pivot against the root's bottom centre.
        return glm::length(armObject->GetTransform().TransformPoint(arm->anchorPosition) - Vector3(0, 3, 0));
    }
    float Tilt() const {
        return std::acos(std::clamp(glm::dot(armObject->GetTransform().Up(), Vector3(0, 1, 0)), -1.0f, 1.0f));
    }

    GameObject* rootObject = nullptr;
    GameObject* armObject = nullptr;
    ArticulatedBody* root = nullptr;
    ArticulatedBody* arm = nullptr;
};

TEST_F(ArticulationTest, BuildKeepsTheCurrentPoseAndTheJointHolds) {
    EXPECT_TRUE(root->IsRoot());
    EXPECT_FALSE(arm->IsRoot());
    // Bent 0.5 rad about z around the pivot, at rest without gravity: nothing moves.
    Physics::SetGravity(Vector3(0.0f));
    armObject->GetTransform().SetRotation(Math::AngleAxis(0.5f * Math::Rad2Deg, {0, 0, 1}));
    armObject->GetTransform().SetPosition(Vector3(0, 3, 0) + Math::AngleAxis(0.5f * Math::Rad2Deg, {0, 0, 1}) *
                                                                 Vector3(0, -0.5f, 0));
    const Vector3 before = armObject->GetTransform().Position();
    Run(60);
    EXPECT_LT(glm::length(armObject->GetTransform().Position() - before), 1e-4f);
    EXPECT_NEAR(Tilt(), 0.5f, 1e-4f);

    // With gravity it swings about the pivot, which stays put.
    Physics::SetGravity({0, -9.81f, 0});
    float maxGap = 0.0f, minTilt = 1.0f;
    for (int i = 0; i < 240; ++i) {
        Physics::Simulate(Step);
        maxGap = std::max(maxGap, Gap());
        minTilt = std::min(minTilt, Tilt());
    }
    EXPECT_LT(maxGap, 1e-3f);
    EXPECT_LT(minTilt, 0.1f);  // it swung through the bottom
    EXPECT_NEAR(rootObject->GetTransform().Position().y, 3.25f, 1e-6f);  // immovable
}

TEST_F(ArticulationTest, LimitsHoldTheRestPoseRange) {
    const struct { ArticulatedBody::JointType type; float limit; } cases[] = {
        {ArticulatedBody::JointType::Spherical, 0.3f},
        {ArticulatedBody::JointType::Revolute, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        SetUp();
        arm->jointType = c.type;
        // A limb twists about its long axis; a hinge turns about x.
        arm->axis = c.type == ArticulatedBody::JointType::Spherical ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
        arm->secondaryAxis = {1, 0, 0};
        arm->swingLimit1 = arm->swingLimit2 = c.limit;
        arm->lowLimit = -c.limit;
        arm->highLimit = c.limit;
        arm->SetVelocity(Vector3(0, 0, 5));  // stored until the articulation is built
        Physics::SyncTransforms();
        arm->SetVelocity(Vector3(0, 0, 5));
        EXPECT_GT(arm->Velocity().z, 4.9f);
        float maxTilt = 0.0f;
        for (int i = 0; i < 240; ++i) {
            Physics::Simulate(Step);
            maxTilt = std::max(maxTilt, Tilt());
        }
        EXPECT_GT(maxTilt, c.limit * 0.8f);
        EXPECT_LT(maxTilt, c.limit + 0.08f);
        TearDown();
    }
}

TEST_F(ArticulationTest, SphericalLimitsFollowTheJointAxesAndAnEllipticCone) {
    // A steady torque about each world axis drives the arm to the limit of that motion: the twist
    // about `axis`, or the cone's half-angle about secondaryAxis or axis × secondaryAxis.
    struct Frame {
        const char* name;
        Vector3 axis, secondaryAxis;
        float swing1, swing2, twist;
    };
    const Frame limb{"twist about the arm's length", {0, 1, 0}, {1, 0, 0}, 0.9f, 0.4f, 0.3f};
    const Frame across{"twist across the arm", {1, 0, 0}, {0, 0, 1}, 0.8f, 0.3f, 0.5f};
    const struct { const Frame* frame; Vector3 torque; float reached; } cases[] = {
        {&limb, {1, 0, 0}, 0.9f},    // swing 1
        {&limb, {0, 0, 1}, 0.4f},    // swing 2
        {&limb, {0, 1, 0}, 0.3f},    // twist
        {&across, {0, 0, -1}, 0.8f}, // swing 1, the other way round
        {&across, {0, 1, 0}, 0.3f},  // swing 2 about x × z = −y, pushed the other way
        {&across, {1, 0, 0}, 0.5f},  // twist
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.frame->name) + ", torque " + std::to_string(c.torque.x) + " " +
                     std::to_string(c.torque.y) + " " + std::to_string(c.torque.z));
        SetUp();
        Physics::SetGravity(Vector3(0.0f));
        arm->axis = c.frame->axis;
        arm->secondaryAxis = c.frame->secondaryAxis;
        arm->swingLimit1 = c.frame->swing1;
        arm->swingLimit2 = c.frame->swing2;
        arm->twistLimit = c.frame->twist;
        for (int i = 0; i < 180; ++i) {
            arm->AddTorque(c.torque * 0.5f);
            Physics::Simulate(Step);
        }
        const Quaternion q = armObject->GetTransform().Rotation();
        const Vector3 v(q.x, q.y, q.z);
        // Turned about the torque's axis only, by the limit's angle.
        EXPECT_GT(glm::dot(Math::Normalize(v), c.torque), 0.99f);
        EXPECT_NEAR(2.0f * std::atan2(glm::length(v), std::abs(q.w)), c.reached, 0.03f);
        TearDown();
    }
}

TEST_F(ArticulationTest, VelocitiesForcesAndDampingOfAFreeRoot) {
    Physics::SetGravity(Vector3(0.0f));
    root->SetImmovable(false);
    root->SetMass(2.0f);
    root->linearDamping = 0.0f;
    root->angularDamping = 0.0f;
    arm->angularDamping = 0.0f;
    Physics::SyncTransforms();
    // A written velocity reads back at once, on the root and (as its joint allows) on a link.
    root->SetVelocity({1, 0, 0});
    EXPECT_EQ(root->Velocity(), Vector3(1, 0, 0));
    arm->SetAngularVelocity({0, 0, 2});
    EXPECT_NEAR(arm->AngularVelocity().z, 2.0f, 1e-4f);
    arm->SetAngularVelocity(Vector3(0.0f));
    root->SetVelocity(Vector3(0.0f));
    EXPECT_LT(glm::length(arm->Velocity()), 1e-5f);

    // An impulse through the root moves the whole 3 kg articulation: Δv = j ÷ m overall.
    root->AddForce({3, 0, 0}, ForceMode::Impulse);
    Physics::Simulate(Step);
    const float total = root->Velocity().x * 2.0f + arm->Velocity().x * 1.0f;
    EXPECT_NEAR(total, 3.0f, 0.05f);

    // Damping follows v ← v · (1 − d · dt).
    root->linearDamping = 2.0f;
    const float v0 = root->Velocity().x;
    Run(10);
    EXPECT_NEAR(root->Velocity().x, v0 * std::pow(1.0f - 2.0f * Step, 10.0f), 0.02f * v0);
}

TEST_F(ArticulationTest, RemovedAndMovedLinksRebuildTheArticulation) {
    auto* floorRecorder = Floor()->Owner().AddComponent<Recorder>();
    // A third link under the arm.
    auto* handObject = Object("Hand", {0, 1.8f, 0}, armObject);
    handObject->AddComponent<BoxCollider>()->SetSize(Vector3(0.2f, 0.4f, 0.2f));
    auto* hand = handObject->AddComponent<ArticulatedBody>();
    hand->anchorPosition = {0, 0.2f, 0};
    Run(10);
    EXPECT_FALSE(hand->IsRoot());

    // The hand moves out of the subtree: it is the root of its own articulation at once and
    // falls free; the arm stays on the root.
    handObject->SetParent(nullptr);
    EXPECT_TRUE(hand->IsRoot());
    auto* recorder = handObject->AddComponent<Recorder>();
    Run(240);
    EXPECT_NEAR(handObject->GetTransform().Position().y, 0.2f, 0.02f);  // standing on the floor
    EXPECT_LT(Gap(), 1e-3f);
    ASSERT_GT(recorder->Count("enter"), 0);
    EXPECT_EQ(recorder->entries.front().other, "Floor");
    // The floor's notices name the link as the other body.
    ASSERT_GT(floorRecorder->Count("enter"), 0);
    EXPECT_EQ(floorRecorder->entries.front().contact.otherArticulatedBody.Get(), hand);
    EXPECT_TRUE(floorRecorder->entries.front().contact.OtherHasBody());

    // A destroyed link leaves at once; the rest rebuilds without it.
    Destroy(armObject);
    Run(2);
    EXPECT_NEAR(rootObject->GetTransform().Position().y, 3.25f, 1e-6f);
}

TEST_F(ArticulationTest, ACopiedSubtreeIsTheRootOfAFreeArticulation) {
    Run(10);
    // The copy of the arm, outside the root's subtree.
    GameObject* copy = Instantiate(*armObject, nullptr);
    auto* copied = copy->GetComponent<ArticulatedBody>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->IsRoot());
    EXPECT_FALSE(arm->IsRoot());
    EXPECT_EQ(copied->Mass(), arm->Mass());
    EXPECT_EQ(copied->Velocity(), Vector3(0.0f));  // run-time state starts fresh
    copy->GetTransform().SetPosition(copy->GetTransform().Position() + Vector3(1, 0, 0));  // clear of the source
    const float startY = copy->GetTransform().Position().y;
    Run(60);
    // It falls free (0.5 s: about 1.2 m) while the original keeps hanging from the root.
    EXPECT_NEAR(copy->GetTransform().Position().y, startY - 0.5f * 9.81f * 0.25f, 0.05f);
    EXPECT_LT(Gap(), 1e-3f);
}
