#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "parvo/PhysicCameraController.h"

using namespace Engine;
using Parvo::PhysicCameraController;
using Parvo::PidSettings;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The camera rig of the game scene: a weightless body with a small solid sphere and a larger
// proximity trigger, followed by a separate camera object.
class PhysicCameraTest : public EngineTest {
protected:
    static constexpr float Step = 1.0f / 120.0f;

    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(1080, 1920);
        Time::SetFixedDeltaTime(Step);

        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->GetTransform().SetPosition(Vector3(0, 2, -5));

        GameObject* rig = GameObject::Create("CameraBody");
        rig->GetTransform().SetPosition(Vector3(0, 2, -5));
        solid = rig->AddComponent<SphereCollider>();
        solid->SetRadius(0.3f);
        proximity = rig->AddComponent<SphereCollider>();
        proximity->SetTrigger(true);
        proximity->SetRadius(1.5f);
        body = rig->AddComponent<Rigidbody>();
        body->SetUseGravity(false);

        controller = rig->AddComponent<PhysicCameraController>();
        controller->rigidbody = Ref<Rigidbody>(body);
        controller->camera = Ref<Camera>(camera);
        controller->collider = Ref<Collider>(solid);
        controller->proximityCollider = Ref<SphereCollider>(proximity);
        controller->ManualStart();
    }
    void TearDown() override {
        EngineTest::TearDown();
    }

    // One physics step as the game runs it: the control step, then the world.
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) {
            controller->ManualFixedUpdate(Step);
            Physics::Simulate(Step);
        }
    }
    void Gains(float kp, float ki, float kd) {
        controller->OverridePidSettings(std::make_shared<PidSettings>(kp, ki, kd),
                                        std::make_shared<PidSettings>(kp, ki, kd));
    }
    // A static wall whose face toward the camera is the plane z = 0.
    static BoxCollider* Wall() {
        GameObject* wall = GameObject::Create("Wall");
        wall->GetTransform().SetPosition(Vector3(0, 0, 0.5f));
        auto* box = wall->AddComponent<BoxCollider>();
        box->SetSize(Vector3(40, 40, 1));
        return box;
    }

    Camera* camera = nullptr;
    SphereCollider* solid = nullptr;
    SphereCollider* proximity = nullptr;
    Rigidbody* body = nullptr;
    PhysicCameraController* controller = nullptr;
};

}  // namespace

TEST_F(PhysicCameraTest, StartsAtTheCameraAndSettlesOnItsGoals) {
    EXPECT_EQ(controller->PositionGoal(), Vector3(0, 2, -5));
    EXPECT_FLOAT_EQ(body->MaxAngularVelocity(), 62.831856f);

    // Critically damped gains (ω = 4 rad/s) settle within three seconds.
    Gains(16, 0, 8);
    const Vector3 goal(1.0f, 3.0f, -7.0f);
    const Quaternion turn = Math::AngleAxis(60, Vector3(0, 1, 0)) * Math::AngleAxis(-20, Vector3(1, 0, 0));
    controller->SetGoals(goal, turn);
    Run(360);
    ExpectNear(body->Position(), goal, 1e-2f);
    EXPECT_GT(std::abs(glm::dot(body->Rotation(), turn)), 0.9999f);

    // The camera follows only when the frame step asks it to.
    EXPECT_EQ(camera->GetTransform().Position(), Vector3(0, 2, -5));
    controller->ManualUpdate();
    EXPECT_EQ(camera->GetTransform().Position(), body->Position());
    EXPECT_EQ(camera->GetTransform().Rotation(), body->Rotation());
}

TEST_F(PhysicCameraTest, ConvergeJumpsToTheGoalsAndStartsTheControllersOver) {
    Gains(16, 4, 8);
    controller->SetGoals(Vector3(3, 2, -5), Math::Identity());
    Run(30);
    ASSERT_GT(glm::length(body->Velocity()), 0.1f);
    ASSERT_NE(controller->PositionController()->ErrorSum(), Vector3(0));

    const Vector3 goal(-2, 4, 1);
    const Quaternion rotation = Math::AngleAxis(45, Vector3(0, 1, 0));
    controller->SetGoals(goal, rotation);
    controller->Converge();
    EXPECT_EQ(body->Velocity(), Vector3(0));
    EXPECT_EQ(body->AngularVelocity(), Vector3(0));
    ExpectNear(body->Position(), goal, 1e-6f);
    ExpectNear(camera->GetTransform().Position(), goal, 1e-6f);
    EXPECT_EQ(controller->PositionController()->State(), Parvo::PidState<Vector3>());
    EXPECT_FALSE(controller->RotationController()->Started());
    Run(60);
    ExpectNear(body->Position(), goal, 1e-4f);  // at the goal: nothing to do, nothing kicked
}

TEST_F(PhysicCameraTest, GoalBehindATouchedWallKeepsOnlyItsTangentialPart) {
    // Touching the wall before the first control step, with stiff gains: without the rule the
    // demand into the wall (100 × 10) would switch the collider off and the camera would pass.
    Wall();
    body->SetPosition(Vector3(0, 2, -0.3f));
    Physics::Simulate(Step);
    ASSERT_TRUE(controller->Colliding());
    ExpectNear(controller->ContactNormal(), Vector3(0, 0, -1), 1e-3f);

    Gains(100, 0, 20);
    controller->SetGoals(Vector3(2, 2, 10), Math::Identity());
    LogRecorder log;
    float deepest = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < 480; ++i) {
        Run(1);
        deepest = std::max(deepest, body->Position().z);
    }
    EXPECT_TRUE(solid->Enabled());
    EXPECT_FALSE(log.Contains(LogType::Log, "Disable collider"));
    EXPECT_LT(deepest, -0.25f);  // the 0.3 sphere never gets through the wall
    EXPECT_NEAR(body->Position().x, 2.0f, 0.05f);  // the tangential part of the goal is reached
}

TEST_F(PhysicCameraTest, ColliderSwitchesWithHysteresis) {
    // kp = 1 and no other term: the demand is exactly the goal offset. The world is not stepped,
    // so the body stays where it is.
    Gains(1, 0, 0);
    LogRecorder log;
    const Vector3 p = body->Position();
    const struct {
        float demand;
        bool enabled;
        const char* line;
    } cases[] = {
        {400, true, nullptr},  {600, false, "Disable collider 600"}, {300, false, nullptr},
        {250, false, nullptr}, {200, true, "Re-Enabled collider 200"}, {500, true, nullptr},
        {520, false, "Disable collider 520"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.demand);
        log.lines.clear();
        controller->SetGoals(p + Vector3(c.demand, 0, 0), Math::Identity());
        controller->ManualFixedUpdate(Step);
        EXPECT_EQ(solid->Enabled(), c.enabled);
        if (c.line) {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0], std::make_pair(LogType::Log, std::string(c.line)));
        } else {
            EXPECT_TRUE(log.lines.empty());
        }
    }

    controller->SetColliderSwitchingThreshold(50, 10);
    controller->SetGoals(p + Vector3(5, 0, 0), Math::Identity());
    controller->ManualFixedUpdate(Step);
    EXPECT_TRUE(solid->Enabled());
}

TEST_F(PhysicCameraTest, NaNGoalStartsTheControllerOverAndPushesNothing) {
    Gains(4, 1, 1);
    controller->SetGoals(Vector3(1, 2, -5), Math::Identity());
    Run(10);
    const Vector3 velocity = body->Velocity();

    const float nan = std::numeric_limits<float>::quiet_NaN();
    controller->SetGoals(Vector3(nan, 0, 0), Quaternion(nan, 0, 0, 0));
    Run(1);
    EXPECT_EQ(controller->PositionController()->State(), Parvo::PidState<Vector3>());
    EXPECT_FALSE(controller->RotationController()->Started());
    ExpectNear(body->Velocity(), velocity, 1e-6f);  // no drag, no gravity: only the demand changes it
    EXPECT_FALSE(std::isnan(body->Position().x));
    EXPECT_TRUE(solid->Enabled());

    // A finite goal again: the controller starts from a clean state.
    controller->SetGoals(Vector3(0, 2, -5), Math::Identity());
    Run(600);
    ExpectNear(body->Position(), Vector3(0, 2, -5), 2e-2f);
}

TEST_F(PhysicCameraTest, NearbyGeometryPushesTheGoalAway) {
    // The wall is inside the proximity sphere (1.5) but clear of the solid one (0.3).
    Wall();
    body->SetPosition(Vector3(0, 2, -1));
    controller->SetGoals(Vector3(0, 2, -1), Math::Identity());
    controller->SetProximityAvoidance(1.5f, 10.0f);
    Physics::Simulate(Step);
    EXPECT_TRUE(controller->NearCollision());
    EXPECT_FALSE(controller->Colliding());
    // r = (0, 0, −1): one step adds r × (10 × step ÷ |r|²).
    ExpectNear(controller->ProximityNormal(), Vector3(0, 0, -10 * Step), 1e-5f);

    controller->ManualFixedUpdate(Step);
    EXPECT_FALSE(controller->NearCollision());
    ExpectNear(controller->ProximityNormal(), Vector3(0, 0, -10 * Step * (1 - Step)), 1e-5f);

    Gains(16, 0, 8);
    Physics::Simulate(Step);
    Run(240);
    EXPECT_LT(body->Position().z, -1.05f);  // backed away from the wall without a goal change

    // Out of reach: a smaller sphere senses nothing, and the push decays.
    controller->SetProximityAvoidance(0.5f, 10.0f);
    Run(2);
    EXPECT_FALSE(controller->NearCollision());
}

TEST_F(PhysicCameraTest, FittingFramesThePointsByMovingTheCamera) {
    camera->SetFieldOfView(60.0f);
    camera->GetTransform().SetPositionAndRotation(Vector3(0.5f, 2, -5), Math::AngleAxis(30, Vector3(0, 1, 0)));
    const std::vector<Vector3> points = {{-1, 0, 3}, {2, 1.5f, 5}, {0.5f, -0.5f, 8}, {1, 3, 4}, {-0.5f, 1, 6}};
    const Vector3 forward = glm::normalize(Vector3(0.2f, -0.3f, 1));

    const struct {
        const char* what;
        float top, bottom, left, right;
    } cases[] = {
        {"no margins", 0, 0, 0, 0},
        {"middle half across", 0, 0, 0.25f, 0.25f},
        {"room at the top", 0.3f, 0.1f, 0.05f, 0.05f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Vector3 position;
        Quaternion rotation;
        PhysicCameraController::FitByMove(position, rotation, *camera, Vector3(0, 1, 0), forward, c.top, c.bottom,
                                          c.left, c.right, points);
        EXPECT_GT(std::abs(glm::dot(rotation, Math::LookRotation(forward, Vector3(0, 1, 0)))), 0.99999f);

        // Seen from the fitted pose, every point is inside the margins, and the tighter
        // direction's two extremes sit on its edges.
        GameObject* probe = GameObject::Create("Probe");
        auto* view = probe->AddComponent<Camera>();
        view->SetFieldOfView(60.0f);
        probe->GetTransform().SetPositionAndRotation(position, rotation);
        float minX = 1, maxX = 0, minY = 1, maxY = 0;
        for (const Vector3& p : points) {
            const Vector3 v = view->WorldToViewportPoint(p);
            EXPECT_GT(v.z, 0.0f);
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        }
        const float e = 1e-3f;
        EXPECT_GE(minX, c.left - e);
        EXPECT_LE(maxX, 1 - c.right + e);
        EXPECT_GE(minY, c.bottom - e);
        EXPECT_LE(maxY, 1 - c.top + e);
        const bool acrossTouches = std::abs(minX - c.left) < e && std::abs(maxX - (1 - c.right)) < e;
        const bool upTouches = std::abs(minY - c.bottom) < e && std::abs(maxY - (1 - c.top)) < e;
        EXPECT_TRUE(acrossTouches || upTouches) << minX << " " << maxX << " " << minY << " " << maxY;
        Destroy(probe);
    }

    // The instance forms: one sets the goals, the other only computes them; no points, no move.
    Vector3 position;
    Quaternion rotation;
    controller->FitByMoveCalcOnly(position, rotation, forward, 0, 0, 0, 0, points);
    EXPECT_EQ(controller->PositionGoal(), Vector3(0, 2, -5));
    controller->FitByMove(forward, 0, 0, 0, 0, points);
    EXPECT_EQ(controller->PositionGoal(), position);
    controller->FitByMove(forward, 0, 0, 0, 0, {});
    ExpectNear(controller->PositionGoal(), camera->GetTransform().Position(), 1e-6f);
}

TEST_F(PhysicCameraTest, OverriddenGainsKeepTheStateAndResetGoesBack) {
    controller->SetGoals(Vector3(1, 2, -5), Math::Identity());
    Run(5);
    const auto state = controller->PositionController()->State();
    auto position = std::make_shared<PidSettings>(9, 0, 0);
    controller->OverridePidSettings(position, nullptr);
    EXPECT_EQ(controller->PositionController()->Settings(), position);
    EXPECT_EQ(controller->RotationController()->Settings(), controller->rotationPid);
    EXPECT_EQ(controller->PositionController()->State(), state);
    controller->ResetPidSettings();
    EXPECT_EQ(controller->PositionController()->Settings(), controller->positionPid);

    // The designer record is shared: editing it retunes the controller.
    controller->positionPid->kp = 7;
    EXPECT_FLOAT_EQ(controller->PositionController()->Settings()->kp, 7);
}
