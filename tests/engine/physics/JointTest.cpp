#include "engine/physics/Joint.h"
#include "PhysicsFixture.h"

using namespace Engine;

class JointTest : public PhysicsTest {
protected:
    // A kinematic shoulder at (0, 3, 0) and a 0.2 × 1 × 0.2 arm hanging from its bottom face.
    void SetUp() override {
        PhysicsTest::SetUp();
        shoulder = Box("Shoulder", {0, 3.25f, 0}, 1.0f, Vector3(0.5f));
        shoulder->SetKinematic(true);
        arm = Box("Arm", {0, 2.5f, 0}, 1.0f, {0.2f, 1.0f, 0.2f});
        arm->SetMaxAngularVelocity(50.0f);
        joint = arm->Owner().AddComponent<Joint>();
        joint->anchor = {0, 0.5f, 0};
        joint->axis = {1, 0, 0};
        joint->SetConnectedBody(shoulder);
    }

    // Angle of the arm's long axis from hanging straight down.
    float ArmTilt() const {
        return std::acos(std::clamp(glm::dot(arm->GetTransform().Up(), Vector3(0, 1, 0)), -1.0f, 1.0f));
    }

    Rigidbody* shoulder = nullptr;
    Rigidbody* arm = nullptr;
    Joint* joint = nullptr;
};

TEST_F(JointTest, BallJointHoldsItsAnchorsTogether) {
    arm->SetVelocity({3, 0, 1.5f});
    float maxGap = 0.0f, maxSwing = 0.0f;
    for (int i = 0; i < 240; ++i) {
        Physics::Simulate(Step);
        maxGap = std::max(maxGap, glm::length(joint->WorldAnchor() - joint->ConnectedWorldAnchor()));
        maxSwing = std::max(maxSwing, ArmTilt());
    }
    EXPECT_LT(maxGap, 0.01f);
    EXPECT_GT(maxSwing, 0.5f);  // it did swing
    EXPECT_NEAR(glm::length(joint->ConnectedWorldAnchor() - Vector3(0, 3, 0)), 0.0f, 1e-5f);

    // Moving the kinematic shoulder carries the arm along.
    shoulder->GetTransform().SetPosition({2, 3.25f, 0});
    Run(240);
    EXPECT_NEAR(arm->GetTransform().Position().x, 2.0f, 0.5f);  // still swinging, within its reach
    EXPECT_LT(glm::length(joint->WorldAnchor() - joint->ConnectedWorldAnchor()), 0.01f);
}

TEST_F(JointTest, LimitsHoldTheRestPoseRange) {
    // The ball twists about the limb and swings off it; the hinge turns about x.
    const struct { Joint::Type type; Vector3 axis, secondary; float swing; float low, high; } cases[] = {
        {Joint::Type::Ball, {0, 1, 0}, {1, 0, 0}, 0.3f, -Math::Pi, Math::Pi},
        {Joint::Type::Hinge, {1, 0, 0}, {0, 1, 0}, Math::Pi, -0.4f, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        SetUp();
        joint->type = c.type;
        joint->axis = c.axis;
        joint->secondaryAxis = c.secondary;
        joint->swingLimit1 = joint->swingLimit2 = c.swing;
        joint->lowLimit = c.low;
        joint->highLimit = c.high;
        joint->MarkDirty();
        // A hard kick sideways and about the hinge axis.
        arm->SetVelocity({0, 0, 6});
        float maxTilt = 0.0f;
        for (int i = 0; i < 240; ++i) {
            Physics::Simulate(Step);
            maxTilt = std::max(maxTilt, ArmTilt());
        }
        const float limit = c.type == Joint::Type::Ball ? c.swing : c.high;
        EXPECT_GT(maxTilt, limit * 0.8f);
        EXPECT_LT(maxTilt, limit + 0.08f);
        TearDown();
    }
}

TEST_F(JointTest, SpringPullsBackAndDestroyingTheJointFreesTheBody) {
    Physics::SetGravity(Vector3(0.0f));
    joint->type = Joint::Type::Hinge;
    joint->spring = 5.0f;
    joint->damper = 0.5f;
    joint->MarkDirty();
    arm->SetAngularVelocity({4, 0, 0});
    Run(120);
    EXPECT_GT(ArmTilt(), 0.05f);
    Run(1200);
    EXPECT_LT(ArmTilt(), 0.02f);

    Destroy(joint);
    arm->SetVelocity({0, -1, 0});
    Run(60);
    EXPECT_NEAR(arm->GetTransform().Position().y, 2.5f - 0.5f, 0.01f);
}

TEST_F(JointTest, JoinedBodiesDoNotCollideUnlessAsked) {
    Physics::SetGravity(Vector3(0.0f));
    // The arm overlaps the shoulder by 0.1 m; joined, nothing pushes them apart.
    arm->GetTransform().SetPosition({0, 2.6f, 0});
    auto* recorder = arm->Owner().AddComponent<Recorder>();
    Run(30);
    EXPECT_TRUE(recorder->entries.empty());
    joint->enableCollision = true;
    joint->MarkDirty();
    Run(30);
    EXPECT_GT(recorder->Count("enter"), 0);
}
