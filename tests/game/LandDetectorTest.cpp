// Ground contacts of an enemy's feet: which contacts count by the level's controlVersion, and
// how the enemy builds up its ground normal by landDetectorVersion, on a flat floor and a slope.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Contact.h"
#include "engine/physics/MeshCollider.h"
#include "game/EnemyFixture.h"
#include "game/LandDetector.h"

namespace {

using LandDetectorTest = EnemyWorldTest;

// The figure hangs from its pinned hips with its feet on the floor, tilted by `slopeDegrees`
// about x; the floor's normal is what the feet report.
TEST_F(LandDetectorTest, EachVersionBuildsTheGroundNormalItsOwnWay) {
    const struct { int version; float slopeDegrees; } cases[] = {
        {2, 0.0f}, {3, 0.0f}, {3, 20.0f}, {4, 0.0f}, {8, 20.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "version " << c.version << " slope " << c.slopeDegrees);
        Engine::World::Reset();
        SetUp();
        const Engine::Quaternion tilt = Engine::Math::AngleAxis(c.slopeDegrees, Engine::Vector3(1, 0, 0));
        floor->GetTransform().SetRotation(tilt);
        floor->GetTransform().SetPosition(tilt * Engine::Vector3(0, -0.5f, 0));
        Enemy* enemy = AddEnemy(Engine::Vector3(0, 0.002f, 0));
        enemy->Owner().GetTransform().SetRotation(tilt);
        StartLevel({.landDetectorVersion = c.version, .controlVersion = 17});
        Pin(*enemy);
        StepPhysics(30);

        const Engine::Vector3 normal = tilt * Engine::Vector3(0, 1, 0);
        const Engine::Vector3 land = enemy->LandNormal();
        if (c.version < 3) {
            EXPECT_EQ(land, Engine::Vector3(0.0f));
            continue;
        }
        ASSERT_GT(glm::length(land), 0.05f);
        EXPECT_GT(glm::dot(glm::normalize(land), normal), 0.99f);
        if (c.version == 3) {
            // Only entering contacts set it, and the step's decay wears it down while the feet stay.
            EXPECT_LT(glm::length(land), 1.0f);
            const float before = glm::length(land);
            StepPhysics(1);
            EXPECT_NEAR(glm::length(enemy->LandNormal()), before * (1.0f - 4.0f * Step), 1e-4f);
        } else {
            // Every staying contact adds to it: it settles well above one normal.
            EXPECT_GT(glm::length(land), 1.5f);
        }
    }
}

// Which contacts are ground: from controlVersion 12 anything not of the detector's own enemy
// (another enemy too); before that only static or kinematic colliders.
TEST_F(LandDetectorTest, CountsGroundByControlVersion) {
    Enemy* enemy = AddEnemy();
    Enemy* other = AddEnemy(Engine::Vector3(3, 0, 0));
    StartLevel();
    LandDetector& detector = *enemy->lowerLegL->Owner().GetComponent<LandDetector>();
    const auto contactWith = [](EnemyPart& part) {
        Engine::Contact contact;
        contact.other = Engine::Ref<Engine::Collider>(part.collider.Get());
        contact.otherBody = part.rBody;
        contact.points.push_back({});
        return contact;
    };
    Engine::Contact ground;
    ground.other = Engine::Ref<Engine::Collider>(floor->GetComponent<Engine::BoxCollider>());
    ground.points.push_back({});
    const Engine::Contact otherEnemy = contactWith(*other->hips);
    const Engine::Contact ownHips = contactWith(*enemy->hips);
    Pin(*other);
    const Engine::Contact pinnedEnemy = contactWith(*other->hips);

    const struct { int controlVersion; const Engine::Contact* contact; bool counts; } cases[] = {
        {12, &ground, true}, {12, &otherEnemy, true}, {12, &ownHips, false},
        {11, &ground, true}, {11, &pinnedEnemy, true}, {11, &ownHips, false},
    };
    for (const auto& c : cases) {
        level->ManualStart(nullptr, playerSettings, nullptr, {.controlVersion = c.controlVersion}, nullptr);
        SCOPED_TRACE(::testing::Message() << c.controlVersion << " case " << (&c - cases));
        EXPECT_EQ(detector.Counts(*c.contact), c.counts);
    }
    other->hips->rBody->SetKinematic(false);
    level->ManualStart(nullptr, playerSettings, nullptr, {.controlVersion = 11}, nullptr);
    EXPECT_FALSE(detector.Counts(otherEnemy));
}

}  // namespace
