// An enemy part's own rules: hit points and the damage ratio a blade reads, the per-step guards
// and recovery, impact damage from what strikes it (and the impact cut, never along its axis),
// and who a part's contact kills.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/LogRecorder.h"
#include "engine/physics/Contact.h"
#include "engine/physics/MeshCollider.h"
#include "game/Bullet.h"
#include "game/EnemyFixture.h"
#include "game/Player.h"
#include "parvo/mesh/Model.h"

namespace {

using EnemyPartTest = EnemyWorldTest;

TEST_F(EnemyPartTest, HitPointsGiveTheDamageRatioAndRecoverToTheirStart) {
    Enemy* enemy = AddEnemy();
    enemy->head->damageRecovery = 1.0f;
    StartLevel({.hpMultiplier = 2.0f});
    Pin(*enemy);
    EnemyPart& head = *enemy->head;
    Bullet* blade = Blade(head.WorldCenterOfMass());
    IEnemyPart* piece = nullptr;
    EXPECT_FLOAT_EQ(head.Damage(*blade, 0.5f, piece), 0.25f);  // 0.5 of 2 hit points
    EXPECT_FALSE(piece);
    EXPECT_FLOAT_EQ(head.Damage(*blade, 0.5f, piece), 0.5f / 1.5f);
    EXPECT_FLOAT_EQ(head.Hp(), 1.0f);
    head.ManualFixedUpdate(0.5f);
    EXPECT_FLOAT_EQ(head.Hp(), 1.5f);
    head.ManualFixedUpdate(5.0f);
    EXPECT_FLOAT_EQ(head.Hp(), 2.0f);
    // Exactly the hit points left: a cut, ratio 1.
    EXPECT_FLOAT_EQ(head.Damage(*blade, 2.0f, piece), 1.0f);
    EXPECT_TRUE(piece);
}

// Speeds no figure reaches are solver blow-ups: the part's next step stops them. Spin is judged
// against the angular clamp, which keeps it below 100 rad/s.
TEST_F(EnemyPartTest, StopsRunawaySpeedsAtItsNextStep) {
    Enemy* enemy = AddEnemy();
    StartLevel();
    EnemyPart& leg = *enemy->lowerLegL;
    const struct { Engine::Vector3 velocity, spin; bool stopsVelocity, stopsSpin; } cases[] = {
        {{0, 0, 101}, {0, 0, 0}, true, false},
        {{0, 0, 99}, {0, 60, 0}, false, false},
        {{0, 0, 1}, {0, 62.8f, 0}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.velocity.z);
        leg.SetVelocity(c.velocity);
        leg.SetAngularVelocity(c.spin);
        leg.ManualFixedUpdate(Step);
        EXPECT_EQ(leg.Velocity() == Engine::Vector3(0.0f), c.stopsVelocity);
        EXPECT_EQ(leg.AngularVelocity() == Engine::Vector3(0.0f), c.stopsSpin || c.spin == Engine::Vector3(0.0f));
        EXPECT_EQ(leg.LastVelocity(), leg.Velocity());
    }
}

// A heavy free box slides into the hips of a figure floating in zero gravity: the energy the
// collision takes becomes damage, reported to the enemy as an impact (shock, no waking).
TEST_F(EnemyPartTest, AMovingObstacleDealsImpactDamage) {
    for (const float factor : {0.0f, 0.5f}) {
        SCOPED_TRACE(factor);
        Engine::World::Reset();
        SetUp();
        Engine::Physics::SetGravity(Engine::Vector3(0.0f));
        Enemy* enemy = AddEnemy(Engine::Vector3(0, 10, 0));
        enemy->settings.startsSleeping = true;
        enemy->hips->impactDamageFactor = factor;
        enemy->hips->initialHp = 100.0f;
        enemy->hips->impactCutTreshold = 1e6f;
        auto* box = Engine::GameObject::Create("Crusher", levelObject);
        box->GetTransform().SetPosition(Engine::Vector3(0, 11.325f, -1.5f));
        box->GetTransform().SetLocalScale(Engine::Vector3(0.6f));
        auto* body = box->AddComponent<Engine::Rigidbody>();
        body->mass = 50.0f;
        auto* collider = box->AddComponent<Engine::BoxCollider>();
        auto* obstacle = box->AddComponent<Unbreakable>();
        obstacle->body = Engine::Ref<Engine::Rigidbody>(body);
        obstacle->collider = Engine::Ref<Engine::Collider>(collider);
        StartLevel();
        body->SetVelocity(Engine::Vector3(0, 0, 5));
        StepPhysics(60);
        EnemyPart& hips = *enemy->hips;
        if (factor == 0.0f) {
            EXPECT_FLOAT_EQ(hips.Hp(), 100.0f);
            EXPECT_FLOAT_EQ(enemy->ShockAmount(), 0.0f);
        } else {
            EXPECT_LT(hips.Hp(), 99.0f);
            EXPECT_NEAR(enemy->ShockAmount(), 100.0f - hips.Hp(), 1e-3f);
        }
        EXPECT_GT(hips.Velocity().z, 1.0f);  // it was struck either way
        EXPECT_TRUE(enemy->Sleeping());
        EXPECT_EQ(hips.CutCount(), 0);
    }
}

// Dropped onto the floor limp (asleep: no control turns the legs), a lower leg that lands on its
// end takes damage but is never cut; the same leg landing across its axis is cut by the impact.
TEST_F(EnemyPartTest, AnImpactCutsAcrossThePartButNeverAlongIt) {
    const struct { const char* name; float rollDegrees; bool cuts; } cases[] = {
        {"on its end", 0.0f, false},
        {"lying", 90.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::World::Reset();
        SetUp();
        Enemy* enemy = AddEnemy(Engine::Vector3(0, 1.5f, 0));
        enemy->Owner().GetTransform().SetRotation(Engine::Math::AngleAxis(c.rollDegrees, Engine::Vector3(0, 0, 1)));
        enemy->settings.startsSleeping = true;
        for (EnemyPart* leg : {enemy->lowerLegL.Get(), enemy->lowerLegR.Get()}) {
            leg->impactDamageFactor = 1.0f;
            leg->initialHp = 100.0f;
            leg->impactCutTreshold = 0.001f;
        }
        StartLevel();
        StepPhysics(90);
        ASSERT_TRUE(enemy->upperLegL);
        EnemyPart& leg = *enemy->upperLegL->Owner().Find("LowerLegL")->GetComponent<EnemyPart>();
        EXPECT_LT(leg.Hp(), 100.0f);
        EXPECT_EQ(leg.CutCount() > 0, c.cuts);
    }
}

// Blades thrown at the hips of a pinned figure: the share of the hips' hit points a hit takes
// decides, against the blade's deflectThreshold 0.2, whether it glances off, sticks or cuts.
TEST_F(EnemyPartTest, AThrownBladeGlancesSticksOrCutsByTheShareItTakes) {
    const struct { float hp; Bullet::State state; bool registered; bool cut; } cases[] = {
        {10.0f, Bullet::State::Deflected, false, false},  // 0.1 of the hit points
        {3.0f, Bullet::State::Impaled, true, false},      // 0.33
        {0.5f, Bullet::State::HasCutEnemy, true, true},   // all of them
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hp);
        Engine::World::Reset();
        SetUp();
        Enemy* enemy = AddEnemy(Engine::Vector3(0, 0, 4));
        enemy->hips->initialHp = c.hp;
        enemy->settings.deathThreashold = 0.0f;
        StartLevel();
        Pin(*enemy);
        EnemyPart& hips = *enemy->hips;
        Bullet* blade = Blade(Engine::Vector3(0, 1.3f, 0));
        blade->ManualStart(&hips, Engine::Vector3(0.0f), Engine::Vector3(0, 1, 0), Engine::Vector3(0, 1.3f, 0),
                           Engine::Vector3(0, 0, 1), nullptr, nullptr, 1.0f);
        ASSERT_FLOAT_EQ(blade->Damage(), 1.0f);
        for (int i = 0; i < 120 && blade->GetState() == Bullet::State::Targeting; ++i) {
            blade->ManualFixedUpdate(Step);
            StepPhysics(1);
        }
        EXPECT_EQ(blade->GetState(), c.state);
        EXPECT_EQ(hips.IsBulletRegistered(*blade), c.registered);
        EXPECT_EQ(hips.CutCount() > 0, c.cut);
        EXPECT_GT(enemy->ShockAmount(), 0.0f);  // every outcome passes damage on
        EXPECT_TRUE(enemy->Alive());
    }
}

// A part touching the player kills it; a piece cut off the enemy does so only in older levels.
TEST_F(EnemyPartTest, PartsKillThePlayerAndDetachedPiecesOnlyInOlderLevels) {
    const struct { int failureVersion; bool detached; bool kills; } cases[] = {
        {7, false, true}, {7, true, true}, {8, false, true}, {8, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.failureVersion << (c.detached ? " piece" : " part"));
        Engine::World::Reset();
        SetUp();
        LogRecorder quiet;  // the bare player has no body parts
        auto* playerObject = Engine::GameObject::Create("Player", levelObject);
        playerObject->GetTransform().SetPosition(Engine::Vector3(0, 1, -3));
        auto* playerCollider = playerObject->AddComponent<Engine::BoxCollider>();
        Player* player = playerObject->AddComponent<Player>();
        Enemy* enemy = AddEnemy();
        StartLevel({.failureVersion = c.failureVersion});
        ASSERT_TRUE(player->Alive());
        EnemyPart* part = enemy->lowerArmL.Get();
        if (c.detached) {
            IEnemyPart* piece = nullptr;
            part->Damage(*Blade(part->WorldCenterOfMass()), 100.0f, piece);
            part = dynamic_cast<EnemyPart*>(piece);
            ASSERT_TRUE(part);
        }
        Engine::Contact contact;
        contact.collider = Engine::Ref<Engine::Collider>(part->collider.Get());
        contact.other = Engine::Ref<Engine::Collider>(playerCollider);
        contact.points.push_back({playerObject->GetTransform().Position(), Engine::Vector3(0, 0, 1), 0.0f});
        part->OnContactEnter(contact);
        EXPECT_EQ(player->Alive(), !c.kills);
        EXPECT_EQ(enemy->KilledPlayer(), c.kills);
    }
}

}  // namespace
