// Hit-stop and the camera goal of the game controller, on fixture levels through the real
// physics step.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/PostVolume.h"
#include "game/GameFixture.h"
#include "parvo/PhysicCameraController.h"

namespace {

class HitStopTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StartGame("HitStop");
        for (int i = 0; i < 3; ++i) Frame();
        ASSERT_TRUE(main->CurrentLevel());
    }
};

TEST_F(HitStopTest, RequestsFollowTheKindOfHit) {
    auto* target = main->CurrentLevel()->Owner().GetComponentInChildren<FixtureEnemy>();
    const struct { DamageType type; bool lastEnemyDead; float expectedPower; } cases[] = {
        {DamageType::Deflect, false, 0.0f}, {DamageType::Impact, false, 0.0f},
        {DamageType::Impale, false, 0.5f},  {DamageType::Cut, false, 1.0f},
        {DamageType::Kill, false, 2.0f},    // another required enemy lives: killFactor
        {DamageType::Kill, true, 5.0f},     // the last one: lastKillFactor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        target->alive = !c.lastEnemyDead;
        const std::size_t before = main->HitStopRequests().size();
        main->OnHitEnemy(10.0f, static_cast<int>(c.type));
        if (c.expectedPower == 0.0f) {
            EXPECT_EQ(main->HitStopRequests().size(), before);
            continue;
        }
        ASSERT_EQ(main->HitStopRequests().size(), before + 1);
        EXPECT_FLOAT_EQ(main->HitStopRequests().back().power, c.expectedPower);
        EXPECT_FLOAT_EQ(main->HitStopRequests().back().timer, 0.1f);
    }
}

TEST_F(HitStopTest, PowerArrivesAfterTheDelayAndDecaysWithTheAdaptiveStep) {
    // Two cuts in one step arrive together 0.1 s later.
    main->OnHitEnemy(10.0f, static_cast<int>(DamageType::Cut));
    main->OnHitEnemy(10.0f, static_cast<int>(DamageType::Cut));
    float timer = 0.1f, power = 0.0f;
    int releasedAt = -1;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const float dt0 = Engine::Time::FixedDeltaTime();
        main->OnPhysicsStep();
        timer -= dt0;
        if (timer <= 0.0f && releasedAt < 0) {
            power += 2.0f;
            releasedAt = step;
        }
        const float a = std::max(std::exp(-power), 0.1f);
        const float dt = a < 0.5f ? a / 60.0f : 1.0f / 120.0f;
        power *= 1.0f - dt * 3.0f;
        ASSERT_NEAR(main->HitStopPower(), power, 1e-4f);
        ASSERT_FLOAT_EQ(Engine::Time::FixedDeltaTime(), dt);
        // The grey-out reaches the picture through the scene's global volume.
        if (std::abs(1.0f - a) < 0.01f) {
            EXPECT_FALSE(main->Saturation());
            ASSERT_EQ(Engine::PostVolume::SceneSaturation(), 0.0f);
        } else {
            ASSERT_NEAR(*main->Saturation(), (a - 1.0f) * 100.0f * 0.6f, 1e-3f);
            ASSERT_NEAR(Engine::PostVolume::SceneSaturation(), *main->Saturation(), 1e-3f);
        }
    }
    EXPECT_GE(releasedAt, 11);  // 0.1 s in steps of 1/120 s
    EXPECT_LE(releasedAt, 12);
    EXPECT_LT(main->HitStopPower(), 2.0f * std::exp(-1.0f));
}

TEST_F(HitStopTest, TheCameraStaysAtTheHeadForAFarEnemyAndFramesANearOne) {
    auto* rig = main->cameraController.Get();
    Player* player = main->CurrentLevel()->GetPlayer();
    // Far enemy: the weight 8 ÷ (c ÷ r)³ is tiny, so the goal is the head itself.
    main->UpdateCameraGoal();
    EXPECT_LT(glm::length(rig->PositionGoal() - player->HeadPosition()), 0.05f);
    EXPECT_GT(Engine::Math::Forward(rig->RotationGoal()).z, 0.9f);
    EXPECT_FLOAT_EQ(main->FovGoal(), main->mainCamera->FieldOfView());

    main->RequestLevelMove(1);
    RunUntilOutcomes(1);
    for (int i = 0; i < 3; ++i) Frame();
    player = main->CurrentLevel()->GetPlayer();
    // Near enemy: full weight, so the goal is the pose that frames every body point, behind the head.
    main->UpdateCameraGoal();
    std::vector<Engine::Vector3> points;
    player->CollectPartPoints(points);
    main->CurrentLevel()->CollectEnemyPartPoints(points);
    Engine::Vector3 fitted{0.0f};
    Engine::Quaternion fittedRotation = Engine::Math::Identity();
    rig->FitByMoveCalcOnly(fitted, fittedRotation, -Engine::Vector3(0, 0.5f, -1), 0.05f, 0.15f, 0.05f, 0.05f, points);
    EXPECT_LT(glm::length(rig->PositionGoal() - fitted), 1e-4f);
    EXPECT_LT(rig->PositionGoal().z, player->HeadPosition().z - 0.5f);
    EXPECT_GT(std::abs(glm::dot(rig->RotationGoal(), fittedRotation)), 0.9999f);
}

}  // namespace
