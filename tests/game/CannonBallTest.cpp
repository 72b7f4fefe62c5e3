// Cannon balls in the running game: what a ball does to what it touches (its own enemy, another
// enemy, the player) and the sound it makes.

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody.h"
#include "game/CannonBall.h"
#include "game/Enemy.h"
#include "game/EnemyPart.h"
#include "game/GameFixture.h"
#include "parvo/hypercasual/SoundManager.h"

namespace {

class CannonBallTest : public GameTest {
protected:
    Level* StartRange() {
        StartGame("Cannon");
        for (int i = 0; i < 3; ++i) Frame();
        Level* level = main->CurrentLevel();
        EXPECT_TRUE(level && level->GetPlayer());
        return level;
    }
    Enemy* Named(Level& level, const std::string& name) {
        Engine::GameObject* object = level.Owner().Find(name);
        return object ? object->GetComponent<Enemy>() : nullptr;
    }
    // A ball of `gunner` fired straight down onto `point` from 1 m above it.
    Engine::Ref<CannonBall> DropBallOnto(Level& level, Enemy& gunner, const Engine::Vector3& point) {
        const auto prefab = Engine::Resources::Load<Engine::Template>("Enemies/Parts/CannonBall");
        EXPECT_TRUE(prefab);
        Engine::GameObject* object = prefab->Instantiate(point + Engine::Vector3(0.0f, 1.0f, 0.0f),
                                                         Engine::Math::LookRotation(Engine::Vector3(0, -1, 0),
                                                                                    Engine::Vector3(0, 0, 1)));
        auto* ball = object->GetComponent<CannonBall>();
        level.OnFireCannonBall(*ball);
        ball->ManualStart(0.0f, &gunner);
        ball->colliderDelay = 0.0f;
        ball->Fire(8.0f);
        return Engine::Ref<CannonBall>(ball);
    }
    static bool Sounding(const std::string& clip) {
        auto* sound = Main::Sound();
        for (int i = 0; sound && i < sound->SeChannelCount(); ++i)
            if (sound->SeChannel(i).ClipName() == clip) return true;
        return false;
    }
};

TEST_F(CannonBallTest, FliesThroughItsOwnEnemyAndExpiresOnAnother) {
    Level* level = StartRange();
    ASSERT_TRUE(level);
    Enemy* gunner = Named(*level, "Gunner");
    Enemy* other = Named(*level, "Other");
    ASSERT_TRUE(gunner && other);

    // Onto its own enemy's head: it bounces on, alive and silent.
    const auto own = DropBallOnto(*level, *gunner, gunner->head->WorldCenterOfMass());
    for (int i = 0; i < 12; ++i) Frame();
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->Alive());
    EXPECT_FALSE(Sounding(CannonBall::OtherHitSound));

    // Onto another enemy: it expires on the touch, the level destroys it, and it knocks.
    const auto hit = DropBallOnto(*level, *gunner, other->head->WorldCenterOfMass());
    for (int i = 0; i < 12 && hit; ++i) Frame();
    EXPECT_FALSE(hit);
    EXPECT_TRUE(Sounding(CannonBall::OtherHitSound));
    EXPECT_TRUE(level->GetPlayer()->Alive());
}

TEST_F(CannonBallTest, KillsThePlayerItTouches) {
    Level* level = StartRange();
    ASSERT_TRUE(level);
    Player* player = level->GetPlayer();
    const auto ball = DropBallOnto(*level, *Named(*level, "Gunner"), player->HeadPosition());
    for (int i = 0; i < 12 && player->Alive(); ++i) Frame();
    EXPECT_FALSE(player->Alive());
    EXPECT_TRUE(Sounding(CannonBall::PlayerHitSound));
    Frame();
    EXPECT_FALSE(ball);
    EXPECT_TRUE(level->End());
    EXPECT_FALSE(level->Cleared());
}

}  // namespace
