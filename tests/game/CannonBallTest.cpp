// Cannon balls in the running game: what a ball does to what it touches (its own enemy, another
// enemy, the player) and the sound it makes, and a cannon aimed at the player by its own flight
// prediction that charges, fires and kills.

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody.h"
#include "game/Cannon.h"
#include "game/CannonBall.h"
#include "game/Enemy.h"
#include "game/EnemyPart.h"
#include "game/GameFixture.h"
#include "parvo/hypercasual/SoundManager.h"

namespace {

// Steps a cannon every physics step the way an enemy's body control does, with the gun point
// turned straight at the player's head by a search over the elevation of CalcError. It is an
// optional fixture enemy of its own, so the level steps it without requiring it killed.
class AimedCannon final : public FixtureEnemy {
public:
    Engine::Ref<Cannon> cannon;
    template <class Archive> void Fields(Archive& ar) {
        FixtureEnemy::Fields(ar);
        ar("cannon", cannon);
    }

    int shots = 0;
    Engine::Vector3 predictedMiss{0.0f};
    Engine::Vector3 muzzle{0.0f}, muzzleVelocity{0.0f};  // of the shot

    void ManualStart(Level&, const Engine::MaterialSet*) override {
        cannon->ManualStart(Owner().GetComponentInParent<Enemy>());
    }
    void ManualFixedUpdate(float deltaTime, const Engine::Vector3& target, bool) override {
        Aim(target);
        cannon->ManualFixedUpdate(deltaTime);
        if (cannon->TryFire()) {
            ++shots;
            predictedMiss = cannon->CalcError(target, Engine::Vector3(0.0f), cannon->Forward());
            muzzle = cannon->gunPoint->Position();
            muzzleVelocity = cannon->Forward() * cannon->initialSpeed;
        }
    }

private:
    void Aim(const Engine::Vector3& target) {
        Engine::Transform& gun = *cannon->gunPoint;
        Engine::Vector3 flat = target - gun.Position();
        flat.y = 0.0f;
        flat = glm::normalize(flat);
        float best = Level::NoDistance;
        Engine::Vector3 bestDirection = flat;
        for (float degrees = -20.0f; degrees <= 60.0f; degrees += 0.1f) {
            const float a = degrees * Engine::Math::Deg2Rad;
            const Engine::Vector3 direction = flat * std::cos(a) + Engine::Vector3(0, std::sin(a), 0);
            const float miss = glm::length(cannon->CalcError(target, Engine::Vector3(0.0f), direction));
            if (miss < best) {
                best = miss;
                bestDirection = direction;
            }
        }
        gun.SetRotation(Engine::Math::LookRotation(bestDirection));
    }
};

class CannonBallTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        static const bool registered = Engine::ComponentRegistry::Register<AimedCannon>("AimedCannon");
        (void)registered;
    }
    Level* StartRange(const std::string& table = "Cannon") {
        StartGame(table);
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

TEST_F(CannonBallTest, ACannonAimedByItsPredictionChargesFiresAndKillsThePlayer) {
    Level* level = StartRange("CannonAimed");
    ASSERT_TRUE(level);
    auto* aimed = level->Owner().GetComponentInChildren<AimedCannon>();
    ASSERT_TRUE(aimed);
    Cannon& cannon = *aimed->cannon;
    Player* player = level->GetPlayer();

    // The first ball spawns after initialFireTimer and charges at the gun point, glowing up.
    while (!cannon.Charging() && frame < 200) Frame();
    const float spawned = level->PlayTime();
    EXPECT_NEAR(spawned, cannon.initialFireTimer, 0.05f);
    const Engine::Ref<CannonBall> ball(cannon.Charging());
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->GetOwnerEnemy(), cannon.GetOwnerEnemy());
    EXPECT_NEAR(glm::length(ball->Position() - cannon.gunPoint->Position()), 0.0f, 1e-4f);

    while (aimed->shots == 0 && frame < 400) Frame();
    ASSERT_EQ(aimed->shots, 1);
    EXPECT_NEAR(level->PlayTime() - spawned, cannon.chargeTime, 0.05f);
    EXPECT_TRUE(Sounding(Cannon::FireSound));
    // Aimed by the prediction: it says the path goes through the head.
    EXPECT_LT(glm::length(aimed->predictedMiss), 0.03f);

    // The ball flies the predicted arc into the player's head: every point it passes lies on the
    // predicted path, within the prediction's chord sag and 1 % of the range.
    const float g = glm::length(Engine::Physics::Gravity());
    const float dt = 2.0f * cannon.initialSpeed / g / cannon.aimingStepCount;
    float worst = 0.0f;
    while (ball && player->Alive() && frame < 600) {
        const Engine::Vector3 p = ball->Position();
        const Engine::Vector3 offArc = Cannon::ComputeMissDistance(
            aimed->muzzle, aimed->muzzleVelocity, p, cannon.aimingStepCount, Engine::Physics::Gravity(), ball->AirDrag());
        worst = std::max(worst, glm::length(offArc) - 0.01f * glm::length(p - aimed->muzzle));
        Frame();
    }
    EXPECT_FALSE(player->Alive());
    EXPECT_LT(worst, g * dt * dt / 8.0f);
    EXPECT_TRUE(Sounding(CannonBall::PlayerHitSound));
    RunUntilOutcomes(1);
    EXPECT_EQ(seen[0].outcome.result, Main::LevelOutcome::Result::Failed);
}

}  // namespace
