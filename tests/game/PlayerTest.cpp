// The player figure in the shipped template, held upright by its controllers through the real
// frame loop: it stands, takes a hard push and recovers, and falls as a ragdoll once dead.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "game/GameFixture.h"

namespace {

float TiltDegrees(const Engine::Rigidbody& body) {
    const Engine::Vector3 up = Engine::Math::Up(body.Rotation());
    return std::acos(std::clamp(up.y, -1.0f, 1.0f)) * Engine::Math::Rad2Deg;
}

class PlayerTest : public GameTest {
protected:
    Player* StartHeld() {
        StartGame("Moves");
        for (int i = 0; i < 3; ++i) Frame();
        Player* player = main->CurrentLevel() ? main->CurrentLevel()->GetPlayer() : nullptr;
        EXPECT_TRUE(player);
        return player;
    }
};

TEST_F(PlayerTest, StandsTwentySecondsAndRecoversFromAHardPush) {
    Player* player = StartHeld();
    ASSERT_TRUE(player);
    Engine::Rigidbody& hips = *player->hips;
    const float startHeight = hips.Position().y;
    float worstTilt = 0.0f, worstHeight = 0.0f;
    for (int i = 0; i < 20 * 60; ++i) {
        Frame();
        worstTilt = std::max(worstTilt, TiltDegrees(hips));
        worstHeight = std::max(worstHeight, std::abs(hips.Position().y - startHeight));
    }
    EXPECT_TRUE(player->Alive());
    EXPECT_LT(worstTilt, 3.0f);
    EXPECT_LT(worstHeight, 0.02f * startHeight);

    // 100 N·s sideways at the hips: it leans far but comes back upright within two seconds.
    hips.AddForce(Engine::Vector3(100.0f, 0.0f, 0.0f), Engine::ForceMode::Impulse);
    float leaned = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Frame();
        leaned = std::max(leaned, TiltDegrees(hips));
    }
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_GT(leaned, 10.0f);
    EXPECT_LT(TiltDegrees(hips), 5.0f);
    EXPECT_LT(std::abs(hips.Position().y - startHeight), 0.05f);
    EXPECT_TRUE(player->Alive());
}

TEST_F(PlayerTest, DiesOnceAndFallsAsARagdoll) {
    Player* player = StartHeld();
    ASSERT_TRUE(player);
    const float startHeight = player->hips->Position().y;
    player->Die();
    player->Die();
    EXPECT_FALSE(player->Alive());
    // No control holds it up any more: the push (0, 10, −20) N·s per call sends it backward.
    // (The level ends and is replaced after failWait, 1 s: look before that.)
    const Engine::Ref<Engine::Rigidbody> hips = player->hips;
    for (int i = 0; i < 50; ++i) Frame();
    ASSERT_TRUE(hips);
    EXPECT_LT(hips->Position().y, startHeight - 0.3f);
    EXPECT_LT(hips->Position().z, -0.3f);
}

}  // namespace
