// The enemy's life: start from its template (meshes, hit points, controllers' rest pose, radius,
// punch intervals), the hits it takes (shock, waking, death by lost surface or a lethal head,
// reports to the level), falling out of the world, and the ground contacts its land detectors
// report by the level's switches.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/LogRecorder.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "game/Bullet.h"
#include "game/EnemyFixture.h"
#include "game/GameFixture.h"
#include "engine/render/Camera.h"
#include "parvo/hypercasual/SoundManager.h"
#include "parvo/mesh/Model.h"

namespace {

using EnemyTest = EnemyWorldTest;

TEST_F(EnemyTest, StartsItsPartsFromTheTemplate) {
    Enemy* enemy = AddEnemy(Engine::Vector3(0, 0, 5));
    ASSERT_TRUE(enemy);
    StartLevel({.hpMultiplier = 2.0f});
    ASSERT_TRUE(enemy->Alive());
    EXPECT_TRUE(enemy->Active());

    EnemyPart& hips = *enemy->hips;
    EXPECT_FLOAT_EQ(hips.Hp(), 2.0f);
    EXPECT_FLOAT_EQ(hips.initialHp, 2.0f);
    ASSERT_TRUE(hips.Model());
    EXPECT_TRUE(hips.Model()->IsClosed(true));
    EXPECT_EQ(hips.meshFilter->SharedMesh(), hips.DynamicMesh());
    EXPECT_EQ(hips.DynamicMesh()->Name(), "DynamicMesh");
    // The hull is the scaled capsule: 0.45 × 0.65 × 0.30 around the hips' centre.
    const Engine::Bounds bounds = hips.collider->Bounds();
    EXPECT_NEAR(bounds.extents.x, 0.225f, 0.015f);
    EXPECT_NEAR(bounds.extents.y, 0.325f, 0.015f);
    EXPECT_NEAR(bounds.extents.z, 0.15f, 0.015f);
    EXPECT_NEAR(hips.WorldCenterOfMass().y, 1.325f, 0.01f);
    EXPECT_FLOAT_EQ(hips.Mass(), 4.0f);

    // The surface measure: the unit model's area times the mesh holder's scale determinant.
    EXPECT_NEAR(hips.InitialSurfaceArea(), hips.Model()->CalcSurfaceArea() * 0.45f * 0.65f * 0.30f, 1e-4f);
    EXPECT_FLOAT_EQ(enemy->InitialSurfaceAreaSum(), enemy->CurrentSurfaceAreaSum());
    EXPECT_GT(enemy->InitialSurfaceAreaSum(), 2.0f * hips.InitialSurfaceArea());

    // The figure is 1.95 m tall around hips at 1.325 m: its feet are the farthest points.
    EXPECT_NEAR(enemy->ApproxRadius(), 1.325f, 0.1f);
    std::vector<Engine::Vector3> points;
    enemy->CollectPartPoints(points);
    ASSERT_EQ(points.size(), 10u);
    EXPECT_NEAR(points[0].y, 1.325f, 0.01f);  // hips first, then the head
    EXPECT_NEAR(points[1].y, 1.8f, 0.01f);
    EXPECT_TRUE(enemy->HasLeg());
}

}  // namespace

namespace {

class EnemyRulesTest : public EnemyWorldTest {
protected:
    // Cuts `part` through `point` level, as a blade hit does, and passes the damage on.
    void CutLevel(EnemyPart& part, const Engine::Vector3& point) {
        Bullet* blade = Blade(point, Engine::Vector3(0, 1, 0));
        IEnemyPart* piece = nullptr;
        ASSERT_EQ(part.Damage(*blade, 100.0f, piece), 1.0f);
        ASSERT_TRUE(piece);
        part.PostDamage(1.0f, DamageType::Cut);
        Engine::Destroy(&blade->Owner());
    }
};

// Cutting the hips below the neck takes the head (and the arms) away: with headIsLethal that
// kills at once, without it the headless figure lives on until its surface runs out.
TEST_F(EnemyRulesTest, AHeadCutKillsOnlyWhenTheHeadIsLethal) {
    for (const bool lethal : {true, false}) {
        SCOPED_TRACE(lethal);
        Engine::World::Reset();
        SetUp();
        Enemy* enemy = AddEnemy();
        enemy->settings.deathThreashold = 0.0f;
        StartLevel({.headIsLethal = lethal});
        Pin(*enemy);
        CutLevel(*enemy->hips, enemy->hips->WorldCenterOfMass() + Engine::Vector3(0, 0.25f, 0));
        EXPECT_FALSE(enemy->head);
        EXPECT_EQ(enemy->Alive(), !lethal);
        enemy->ManualUpdate(1.0f / 60.0f);
        EXPECT_EQ(enemy->Alive(), !lethal);
    }
}

// The surface rule compares the remaining ratio with deathThreashold, at or below meaning death.
TEST_F(EnemyRulesTest, DiesWhenItsRemainingSurfaceReachesTheThreshold) {
    const auto cutHipsInHalf = [this](float threshold) {
        Engine::World::Reset();
        SetUp();
        Enemy* enemy = AddEnemy();
        enemy->settings.deathThreashold = threshold;
        StartLevel();
        Pin(*enemy);
        CutLevel(*enemy->hips, enemy->hips->WorldCenterOfMass() + Engine::Vector3(0, 0.01f, 0));
        return enemy;
    };
    Enemy* probe = cutHipsInHalf(0.0f);
    const float ratio = probe->CurrentSurfaceAreaSum() / probe->InitialSurfaceAreaSum();
    EXPECT_GT(ratio, 0.3f);
    EXPECT_LT(ratio, 0.9f);
    EXPECT_TRUE(probe->Alive());
    // The summed surface is the hips' subtree only: the flying half no longer counts.
    EXPECT_NEAR(probe->CurrentSurfaceAreaSum(), EnemyPart::SumSurfaceAreaRecursive(probe->hips->Owner()), 1e-6f);

    const struct { float threshold; bool dies; } cases[] = {{ratio, true}, {ratio - 0.01f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold);
        Enemy* enemy = cutHipsInHalf(c.threshold);
        EXPECT_EQ(enemy->Alive(), !c.dies);
        if (!c.dies) continue;
        // Dead: every part left on it shows the death material, and the death mark appears.
        std::vector<EnemyPart*> parts;
        enemy->hips->Owner().GetComponentsInChildren(parts);
        for (EnemyPart* part : parts)
            EXPECT_EQ(part->meshFilter->Owner().GetComponent<Engine::Renderer>()->SharedMaterial(),
                      enemy->DeathMaterial());
        EXPECT_TRUE(enemy->enabledOnDeath->ActiveSelf());
    }
}

TEST_F(EnemyRulesTest, SleepsThroughImpactsAndWakesOnAnyBladeHit) {
    const struct { DamageType type; bool wakes; } cases[] = {
        {DamageType::Impact, false}, {DamageType::Deflect, true}, {DamageType::Impale, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Engine::World::Reset();
        SetUp();
        Enemy* enemy = AddEnemy();
        enemy->settings.startsSleeping = true;
        StartLevel();
        EXPECT_TRUE(enemy->Sleeping());
        enemy->Damage(0.2f, c.type, *enemy->hips, 2.0f);
        EXPECT_EQ(enemy->Sleeping(), !c.wakes);
        EXPECT_FLOAT_EQ(enemy->ShockAmount(), 0.4f);
        EXPECT_TRUE(enemy->Alive());
    }
}

TEST_F(EnemyRulesTest, DiesOnceWhenItFallsOutOfTheWorld) {
    Enemy* enemy = AddEnemy();
    StartLevel();
    enemy->InitializeEnabledOnDeath();
    EXPECT_FALSE(enemy->enabledOnDeath->ActiveSelf());
    enemy->ManualUpdate(1.0f / 60.0f);
    EXPECT_TRUE(enemy->Alive());
    enemy->Owner().GetTransform().SetPosition(Engine::Vector3(0, -5, 0));
    enemy->ManualUpdate(1.0f / 60.0f);
    EXPECT_FALSE(enemy->Alive());
    EXPECT_FALSE(enemy->Active());
    EXPECT_TRUE(enemy->enabledOnDeath->ActiveSelf());
}

// Punch intervals: uniform in [0, 2/p] at distribution 0, exactly 1/p at distribution 1.
TEST_F(EnemyRulesTest, PunchIntervalsFollowRateAndDistribution) {
    Enemy* enemy = AddEnemy();
    enemy->settings.punchProbability = 2.0f;
    enemy->settings.punchDistribution = 1.0f;
    StartLevel();
    EXPECT_FLOAT_EQ(enemy->PunchLTimer(), 0.5f);
    EXPECT_FLOAT_EQ(enemy->PunchRTimer(), 0.5f);
    enemy->settings.punchDistribution = 0.0f;
    float low = 1e9f, high = 0.0f, sum = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const float t = enemy->PunchInterval();
        low = std::min(low, t);
        high = std::max(high, t);
        sum += t;
    }
    EXPECT_GE(low, 0.0f);
    EXPECT_LE(high, 1.0f);
    EXPECT_GT(high, 0.95f);
    EXPECT_NEAR(sum / 2000.0f, 0.5f, 0.03f);
}

// Unusable sizes, masses and joints are logged with the member and replaced; the figure starts.
TEST_F(EnemyRulesTest, BadPartValuesAreLoggedAndReplaced) {
    Engine::Resources::SetRoots({std::string(STARCUT_TEST_DATA) + "/check-game", std::string(STARCUT_TEST_DATA) + "/game",
                                 STARCUT_SOURCE_ASSETS});
    LogRecorder log;
    Enemy* enemy = AddEnemy(Engine::Vector3(0.0f), "Enemies/BadParts");
    ASSERT_TRUE(enemy);
    StartLevel();
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "Enemy BadParts: Hips/Head/Mesh: scale (0.3, 0, -0.3)"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "Enemy BadParts: Hips/UpperArmL: mass -1 must be above 0"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "Hips/UpperLegR/LowerLegR: joint connects to no body"));
    ASSERT_TRUE(enemy->Alive());
    EXPECT_EQ(enemy->head->meshFilter->GetTransform().LocalScale(), Engine::Vector3(0.3f, 0.01f, 0.3f));
    EXPECT_FLOAT_EQ(enemy->upperArmL->Mass(), 1.0f);
    EXPECT_EQ(enemy->lowerLegR->joint->ConnectedBody(), enemy->upperLegR->rBody.Get());
    EXPECT_TRUE(enemy->lowerLegR->Model()->IsClosed(true));
    StepPhysics(120);
    EXPECT_NEAR(enemy->lowerLegR->GetAnchorPosition().y, enemy->upperLegR->WorldCenterOfMass().y - 0.25f, 0.05f);
}

TEST_F(EnemyRulesTest, AnEnemyWithoutHipsIsSkipped) {
    LogRecorder log;
    Enemy* enemy = AddEnemy();
    enemy->hips = nullptr;
    StartLevel();
    EXPECT_FALSE(enemy->Alive());
    EXPECT_FALSE(enemy->Active());
    EXPECT_FALSE(level->AnyEnemyAlive());
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "hips is missing"));
    StepPhysics(2);
    enemy->ManualUpdate(1.0f / 60.0f);
}

}  // namespace

namespace {

// In the game: the level's hit-stop factors tell the reported damage types apart (impale 1,
// cut 2, kill 3 per unit of damage).
class EnemyReportTest : public GameTest {};

TEST_F(EnemyReportTest, HitsReachTheGameControllerUnlessOptionalOrDead) {
    StartGame("EnemyHits");
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(main->CurrentLevel());
    const auto& enemies = main->CurrentLevel()->Enemies();
    ASSERT_EQ(enemies.size(), 2u);
    auto* required = dynamic_cast<Enemy*>(enemies[0]);
    auto* optional = dynamic_cast<Enemy*>(enemies[1]);
    ASSERT_TRUE(required && optional && optional->Optional() && !required->Optional());

    const auto reported = [this](Enemy& enemy, DamageType type) {
        const std::size_t before = main->HitStopRequests().size();
        enemy.Damage(1.0f, type, *enemy.hips, 1.0f);
        return main->HitStopRequests().size() > before ? main->HitStopRequests().back().power : 0.0f;
    };
    EXPECT_EQ(reported(*required, DamageType::Impale), 1.0f);
    EXPECT_EQ(reported(*required, DamageType::Deflect), 0.0f);  // a glancing hit gives no hit-stop
    EXPECT_EQ(reported(*optional, DamageType::Impale), 0.0f);
    // A cut that takes the surface below the threshold is reported as the kill it is.
    required->settings.deathThreashold = 1.0f;
    EXPECT_EQ(reported(*required, DamageType::Cut), 3.0f);
    EXPECT_FALSE(required->Alive());
    EXPECT_EQ(reported(*required, DamageType::Impale), 0.0f);  // already dead
}

}  // namespace

namespace {

// Knocks of enemy parts: louder with speed and softer with distance; silent below −30 dB; the
// part's sound material picks the clip.
TEST_F(EnemyReportTest, CollisionKnocksPlayByMaterialAndLoudness) {
    StartGame("EnemyHits");
    for (int i = 0; i < 3; ++i) Frame();
    auto* sound = Main::Sound();
    ASSERT_TRUE(sound);
    const auto playing = [sound](const std::string& clip) {
        for (int i = 0; i < sound->SeChannelCount(); ++i)
            if (sound->SeChannel(i).Busy() && sound->SeChannel(i).ClipName() == clip) return true;
        return false;
    };
    const Engine::Vector3 near = main->mainCamera->GetTransform().Position() + Engine::Vector3(0, 0, 1);
    // (The fixture figures' wooden parts knock on the ground as they settle: only metal is quiet.)
    main->PlayCollisionSound(near, 0.01f, 1.0f, SoundMaterial::MetalChunk);  // −50 dB
    Frame();
    EXPECT_FALSE(playing("ロボットを殴る1"));
    main->PlayCollisionSound(near, 3.0f, 1.0f, SoundMaterial::MetalChunk);
    main->PlayCollisionSound(near, 3.0f, 1.0f, SoundMaterial::Wood);
    Frame();
    EXPECT_TRUE(playing("ロボットを殴る1"));
    EXPECT_TRUE(playing("壁をドンと叩く"));
}

}  // namespace
