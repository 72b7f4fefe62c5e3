// The cannon and its balls in the physics world: the flight prediction, the charge-and-fire
// cycle with the shipped ball template, damage to and loss of the holding part, and the level's
// list of balls.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LogRecorder.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/Cannon.h"
#include "game/CannonBall.h"
#include "game/EnemyFixture.h"
#include "game/Level.h"

namespace {

const Engine::Vector3 Gravity(0.0f, -9.81f, 0.0f);

Engine::Vector3 Ballistic(const Engine::Vector3& p, const Engine::Vector3& v, float t) {
    return p + v * t + 0.5f * Gravity * t * t;
}

TEST(CannonMiss, IsTheOffsetOfTheClosestPointOfThePath) {
    const Engine::Vector3 p(0.0f, 1.0f, 0.0f);
    const Engine::Vector3 v(0.0f, 6.0f, 8.0f);  // flight span 2.04 s
    const Engine::Vector3 side(1.0f, 0.0f, 0.0f);  // perpendicular to the path's plane
    const struct {
        float t;       // target on the drag-free path at this time
        float offset;  // then moved sideways by this much
    } cases[] = {{0.1f, 0.0f}, {0.6f, 0.0f}, {1.3f, 0.0f}, {1.9f, 0.0f}, {0.6f, 0.5f}, {1.3f, -2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " offset " << c.offset);
        const Engine::Vector3 target = Ballistic(p, v, c.t) + side * c.offset;
        const Engine::Vector3 miss = Cannon::ComputeMissDistance(p, v, target, 16, Gravity, 0.0f);
        // Exact at the integration points; between them the chord sags at most |g|·dt²/8 off the arc.
        const float dt = 2.0f * glm::length(v) / glm::length(Gravity) / 16.0f;
        EXPECT_LT(glm::length(miss + side * c.offset), glm::length(Gravity) * dt * dt / 8.0f + 1e-4f);
    }
}

TEST(CannonMiss, DragShortensThePathAndTheSearchStopsOncePast) {
    const Engine::Vector3 p(0.0f), v(0.0f, 5.0f, 10.0f);
    const Engine::Vector3 target = Ballistic(p, v, 0.9f);
    // Drag pulls the path short of and below the drag-free point.
    const Engine::Vector3 miss = Cannon::ComputeMissDistance(p, v, target, 16, Gravity, 0.05f);
    EXPECT_LT(miss.z, -0.5f);
    // A target behind the muzzle: the path only recedes, so the muzzle is the closest point.
    const Engine::Vector3 behind(0.0f, 0.0f, -3.0f);
    EXPECT_LT(glm::length(Cannon::ComputeMissDistance(p, v, behind, 16, Gravity, 0.05f) - (p - behind)), 1e-6f);
}

// A cannon held 1 m above the floor by a pinned fixture enemy standing 2 m behind it.
class CannonTest : public EnemyWorldTest {
protected:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        Engine::Physics::SetGravity(Gravity);
        enemy = AddEnemy(Engine::Vector3(0.0f, 0.0f, -2.0f));
        ASSERT_TRUE(enemy);
        Pin(*enemy);
        StartLevel();
        auto* holder = Engine::GameObject::Create("Holder", &enemy->Owner());
        cannon = holder->AddComponent<Cannon>();
        auto* gun = Engine::GameObject::Create("GunPoint", holder);
        gun->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
        gun->GetTransform().SetRotation(Engine::Math::Euler({-30.0f, 0.0f, 0.0f}));  // 30° up, toward +z
        cannon->gunPoint = Engine::Ref<Engine::Transform>(&gun->GetTransform());
        cannon->cannonBallPrefab = Engine::Resources::Load<Engine::Template>("Enemies/Parts/CannonBall");
        ASSERT_TRUE(cannon->cannonBallPrefab);
        cannon->initialFireTimer = 0.3f;
        cannon->chargeTime = 0.5f;
        cannon->reloadTime = 0.25f;
        cannon->initialSpeed = 10.0f;
        cannon->ManualStart(enemy);
    }

    // One physics step the way an enemy and the level drive them; true when the cannon fired.
    bool StepOnce() {
        cannon->ManualFixedUpdate(Step);
        const bool fired = cannon->TryFire();
        level->ManualFixedUpdate(Step, false, Engine::Vector2(0.0f));
        Engine::Physics::Simulate(Step);
        time += Step;
        return fired;
    }
    // Steps until the cannon holds a ball (at most `seconds`); the time it took.
    float UntilCharging(float seconds) {
        const float start = time;
        while (!cannon->Charging() && time - start < seconds) StepOnce();
        return time - start;
    }
    // Steps until the cannon fires (at most `seconds`); the time it took.
    float UntilFired(float seconds) {
        const float start = time;
        while (time - start < seconds)
            if (StepOnce()) break;
        return time - start;
    }

    Enemy* enemy = nullptr;
    Cannon* cannon = nullptr;
    float time = 0.0f;
};

TEST_F(CannonTest, ChargesGlowingAndFiresAlongThePredictedArc) {
    EXPECT_NEAR(UntilCharging(2.0f), 0.3f, 1.5f * Step);
    CannonBall* ball = cannon->Charging();
    ASSERT_TRUE(ball);
    ASSERT_EQ(level->CannonBalls().size(), 1u);
    EXPECT_EQ(ball->Owner().Parent(), levelObject);
    EXPECT_TRUE(ball->body->IsKinematic());
    EXPECT_FALSE(ball->collider->Enabled());
    EXPECT_TRUE(ball->renderer->HasPrivateMaterial());
    EXPECT_EQ(ball->GetOwnerEnemy(), enemy);

    // The glow rises with the square of the charge: a quarter of the template's colour at half.
    const Engine::Color full = cannon->cannonBallPrefab->RootComponent<CannonBall>()
                                   ->renderer->SharedMaterial()->GetColor(Engine::Material::EmissionColor);
    while (ball->Charge() < 0.5f) StepOnce();
    const float k = ball->Charge();
    const Engine::Color glow = ball->GetMaterial()->GetColor(Engine::Material::EmissionColor);
    EXPECT_NEAR(glow.r, full.r * k * k, 1e-5f);
    EXPECT_NEAR(glow.g, full.g * k * k, 1e-5f);
    EXPECT_NEAR(k, 0.5f, 0.02f);
    EXPECT_EQ(ball->Owner().GetTransform().Position(), cannon->gunPoint->Position());

    // Charged after chargeTime, counted once per step although the level holds the ball too.
    const Engine::Vector3 muzzle = cannon->gunPoint->Position();
    const Engine::Vector3 forward = cannon->Forward();
    std::vector<Engine::Vector3> path;
    const float charged = UntilFired(2.0f);
    EXPECT_NEAR(charged + k * cannon->chargeTime, cannon->chargeTime, 1.5f * Step);
    EXPECT_FALSE(cannon->Charging());
    EXPECT_FALSE(ball->body->IsKinematic());

    for (float flown = 0.0f; flown < 0.9f; flown += Step) {
        EXPECT_EQ(ball->collider->Enabled(), ball->Time() >= ball->colliderDelay) << "after " << flown << " s";
        StepOnce();
        path.push_back(ball->Position());
    }
    // Every point the ball passed lies on the path the cannon predicted for the shot: within the
    // prediction's chord sag and 1 % of the range (its quadratic drag against the body's linear one).
    const float dt = 2.0f * cannon->initialSpeed / glm::length(Gravity) / cannon->aimingStepCount;
    const float sag = glm::length(Gravity) * dt * dt / 8.0f;
    for (std::size_t i = 10; i < path.size(); i += 20) {
        SCOPED_TRACE(i);
        const Engine::Vector3 miss = Cannon::ComputeMissDistance(
            muzzle, forward * cannon->initialSpeed, path[i], cannon->aimingStepCount, Gravity, ball->AirDrag());
        EXPECT_LT(glm::length(miss), sag + 0.01f * glm::length(path[i] - muzzle));
    }
}

TEST_F(CannonTest, ExpiredBallsAreDestroyedAndBallsDestroyedElsewhereDropped) {
    // Three quick shots; the first lands on the floor and expires on that contact.
    cannon->chargeTime = 0.05f;
    cannon->reloadTime = 0.05f;
    std::vector<Engine::Ref<CannonBall>> shots;
    while (shots.size() < 3) {
        UntilCharging(5.0f);
        shots.emplace_back(cannon->Charging());
        UntilFired(5.0f);
    }
    ASSERT_EQ(level->CannonBalls().size(), 3u);
    while (shots[0] && time < 10.0f) StepOnce();
    EXPECT_FALSE(shots[0]) << "the landed ball was not destroyed";
    // One destroyed by other code: dropped at the next step, the rest keep their order.
    if (shots[1]) Engine::Destroy(&shots[1]->Owner());
    StepOnce();
    std::vector<CannonBall*> kept;
    for (const auto& ref : level->CannonBalls()) kept.push_back(ref.Get());
    for (CannonBall* ball : kept) EXPECT_TRUE(ball);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.front(), shots[2].Get());
}

TEST_F(CannonTest, HolderDamageRestartsTheChargeAndDelaysTheNextBall) {
    // While a ball charges: its charge drops to zero and it needs the whole charge time again.
    UntilCharging(2.0f);
    for (int i = 0; i < 30; ++i) StepOnce();
    cannon->OnHolderDamaged();
    EXPECT_EQ(cannon->Charging()->Charge(), 0.0f);
    EXPECT_NEAR(UntilFired(2.0f), cannon->chargeTime, 1.5f * Step);
    // The next ball waits initialFireTimer after firing, not the shorter reload time.
    EXPECT_NEAR(UntilCharging(2.0f), cannon->initialFireTimer, 1.5f * Step);
    UntilFired(2.0f);
    // While waiting: the spawn is put back to at least initialFireTimer from the damage.
    cannon->initialFireTimer = 0.6f;
    StepOnce();
    cannon->OnHolderDamaged();
    EXPECT_NEAR(UntilCharging(2.0f), 0.6f, 1.5f * Step);
}

TEST_F(CannonTest, DestroyedHolderDropsTheBallAndSilencesTheCannon) {
    UntilCharging(2.0f);
    const Engine::Ref<CannonBall> ball(cannon->Charging());
    const float held = ball->Position().y;
    cannon->OnHolderDestroyed();
    EXPECT_FALSE(cannon->Charging());
    for (int i = 0; i < 30; ++i) StepOnce();
    ASSERT_TRUE(ball);
    EXPECT_LT(ball->Position().y, held - 0.2f);
    EXPECT_FALSE(cannon->TryFire());
    for (int i = 0; i < 20 * 120; ++i) StepOnce();
    EXPECT_FALSE(cannon->Charging());
    EXPECT_TRUE(level->CannonBalls().empty());
}

TEST_F(CannonTest, WithoutAGunPointOrABallTemplateItSaysSoAndStaysSilent) {
    const auto notABall = Engine::Resources::Load<Engine::Template>("Enemies/Parts/Cannon");
    const auto bodiless = Engine::Resources::Load<Engine::Template>("Enemies/BallWithoutBody");
    ASSERT_TRUE(bodiless);
    const struct {
        const char* what;
        bool gunPoint;
        std::shared_ptr<Engine::Template> prefab;
    } cases[] = {
        {"gunPoint is missing", false, cannon->cannonBallPrefab},
        {"cannonBallPrefab is missing", true, nullptr},
        {"\"Enemies/Parts/Cannon\" has no CannonBall at its root", true, notABall},
        {"\"Enemies/BallWithoutBody\" has a CannonBall without a body", true, bodiless},
    };
    const Engine::Ref<Engine::Transform> gun = cannon->gunPoint;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogRecorder log;
        cannon->gunPoint = c.gunPoint ? gun : nullptr;
        cannon->cannonBallPrefab = c.prefab;
        cannon->ManualStart(enemy);
        EXPECT_TRUE(log.Contains(Engine::LogType::Error, "Cannon \"Holder\": "));
        EXPECT_TRUE(log.Contains(Engine::LogType::Error, c.what));
        EXPECT_GT(UntilCharging(3.0f), 2.9f);
        EXPECT_FALSE(cannon->Charging());
    }
    EXPECT_TRUE(level->CannonBalls().empty());
}

}  // namespace

// The shipped cannoneer, its head carrying the cannon.
class CannoneerTest : public EnemyWorldTest {};

// A cut that takes the cannon off with the free piece ends the cannon in the figure: the ball it
// was charging falls from the gun point instead of hanging there, and no ball follows.
TEST_F(CannoneerTest, ACutThatTakesTheCannonAwayDropsItsChargingBall) {
    const struct { const char* name; Engine::Ref<EnemyPart> Enemy::*part; } cuts[] = {
        {"head", &Enemy::head},
        {"hips", &Enemy::hips},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        Engine::World::Reset();
        SetUp();
        Enemy* enemy = AddEnemy(Engine::Vector3(0.0f), "Enemies/Cannoneer");
        ASSERT_TRUE(enemy && enemy->cannon);
        enemy->cannon->initialFireTimer = 0.2f;
        StartLevel();
        Pin(*enemy);
        for (int i = 0; i < 120 && !enemy->cannon->Charging(); ++i) StepPhysics(1);
        const Engine::Ref<CannonBall> ball(enemy->cannon->Charging());
        ASSERT_TRUE(ball);
        const float held = ball->Position().y;

        // Level through the part just above its centre: the cannon on top goes with the piece.
        EnemyPart& part = *(enemy->*cut.part);
        Bullet* blade = Blade(part.WorldCenterOfMass() + Engine::Vector3(0, 0.02f, 0));
        IEnemyPart* piece = nullptr;
        part.Damage(*blade, 1e6f, piece);
        ASSERT_TRUE(piece);
        EXPECT_FALSE(enemy->cannon) << "the cannon should have left with the piece";

        StepPhysics(30);
        ASSERT_TRUE(ball);
        EXPECT_TRUE(ball->InFlight());
        EXPECT_LT(ball->Position().y, held - 0.2f);
        StepPhysics(5 * 120);
        std::vector<CannonBall*> balls;
        levelObject->GetComponentsInChildren(balls);
        EXPECT_EQ(balls.size(), 1u) << "a ball was spawned after the cannon was lost";
    }
}
