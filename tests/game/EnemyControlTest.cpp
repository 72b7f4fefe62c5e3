// The enemies' control through real physics: the shipped figures stand, walk to the player and
// recover from a hard push; control is withheld asleep, dead and knocked away, and for the hips
// and legs in the air; shock fades by the recovery switch; torques go as plain torques or couples.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/Cannon.h"
#include "game/EnemyFixture.h"
#include "game/Eyes.h"

namespace {

using Engine::Vector3;

const LevelSettings Shipped{.landDetectorVersion = 8, .fixShockRecoveryBug = true, .failureVersion = 8,
                            .headIsLethal = true, .controlVersion = 17, .targetingVersion = 12};

float TiltDegrees(const EnemyPart& part) {
    const float up = Engine::Math::Up(part.Rotation()).y;
    return std::acos(std::clamp(up, -1.0f, 1.0f)) * Engine::Math::Rad2Deg;
}

class EnemyControlTest : public EnemyWorldTest {
protected:
    // An empty world again with one started enemy from `path`; `prepare` runs before the start.
    Enemy* Spawn(const std::string& path, const LevelSettings& settings = Shipped,
                 const Vector3& position = Vector3(0.0f), const std::function<void(Enemy&)>& prepare = {}) {
        TearDown();
        SetUp();
        enemy = AddEnemy(position, path);
        if (!enemy) return nullptr;
        if (prepare) prepare(*enemy);
        StartLevel(settings);
        return enemy;
    }
    // Steps toward a player head at `player`, with `each` after every step.
    void Run(float seconds, const Vector3& player, const std::function<void()>& each = {}) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / Step)); ++i) {
            StepPhysics(1, player);
            if (each) each();
        }
    }
    EnemyPart& Hips() const { return *enemy->hips; }

    Enemy* enemy = nullptr;
};

struct Figure {
    const char* path;
    bool walks;
};
const Figure Figures[] = {
    {"Enemies/Walker", true}, {"Enemies/Sleeper", true},       {"Enemies/Optional", true},
    {"Enemies/Giant", true},  {"Enemies/ShieldCarrier", true}, {"Enemies/Cannoneer", true},
    {"Enemies/Turret", false},
};

// Sleepers are woken by a hit that does no damage; the others are left as they start.
void Wake(Enemy& e) { e.Damage(0.0f, DamageType::Deflect, *e.hips, 0.0f); }

TEST_F(EnemyControlTest, ShippedFiguresStandTwentySecondsAndStopWalkingOnceThePlayerIsKilled) {
    for (const Figure& f : Figures) {
        SCOPED_TRACE(f.path);
        ASSERT_TRUE(Spawn(f.path));
        Wake(*enemy);
        enemy->OnKillPlayer();
        const Vector3 start = Hips().WorldCenterOfMass();
        float worstTilt = 0.0f, worstHeight = 0.0f;
        Run(20.0f, Vector3(0.0f, 1.8f, 10.0f), [&] {
            worstTilt = std::max(worstTilt, TiltDegrees(Hips()));
            worstHeight = std::max(worstHeight, std::abs(Hips().WorldCenterOfMass().y - start.y));
        });
        const Vector3 end = Hips().WorldCenterOfMass();
        EXPECT_TRUE(enemy->Alive());
        EXPECT_LT(worstTilt, 5.0f);
        EXPECT_LT(worstHeight, 0.03f * start.y);
        EXPECT_LT(glm::length(Vector3(end.x - start.x, 0.0f, end.z - start.z)), 0.3f) << "it kept walking";
    }
}

TEST_F(EnemyControlTest, ShippedFiguresWalkTenMetresToThePlayer) {
    for (const Figure& f : Figures) {
        if (!f.walks) continue;
        SCOPED_TRACE(f.path);
        ASSERT_TRUE(Spawn(f.path));
        Wake(*enemy);
        float seconds = 0.0f, worstTilt = 0.0f, worstLine = 0.0f;
        bool arrived = false;
        Run(30.0f, Vector3(0.0f, 1.8f, 12.0f), [&] {
            if (arrived) return;
            seconds += Step;
            const Vector3 at = Hips().WorldCenterOfMass();
            worstTilt = std::max(worstTilt, TiltDegrees(Hips()));
            worstLine = std::max(worstLine, std::abs(at.x));
            arrived = at.z >= 10.0f;
        });
        EXPECT_TRUE(arrived) << "after " << seconds << " s";
        EXPECT_LT(worstTilt, 20.0f);
        EXPECT_LT(worstLine, 0.5f);
    }
}

TEST_F(EnemyControlTest, ShippedFiguresRecoverFromAHundredNewtonSecondPush) {
    const Vector3 player(0.0f, 1.8f, 10.0f);
    for (const Figure& f : Figures) {
        SCOPED_TRACE(f.path);
        ASSERT_TRUE(Spawn(f.path));
        Wake(*enemy);
        enemy->OnKillPlayer();
        Run(1.0f, player);
        const float height = Hips().WorldCenterOfMass().y;
        Hips().AddForce(Vector3(100.0f, 0.0f, 0.0f), Engine::ForceMode::Impulse);
        float leaned = 0.0f;
        Run(0.5f, player, [&] { leaned = std::max(leaned, TiltDegrees(Hips())); });
        Run(3.0f, player);
        EXPECT_GT(leaned, 3.0f);
        EXPECT_LT(TiltDegrees(Hips()), 5.0f);
        EXPECT_NEAR(Hips().WorldCenterOfMass().y, height, 0.05f * height);
        EXPECT_TRUE(enemy->Alive());
    }
}

// Where the hips are after a few steps with the enemy stepped before each, or left alone. The
// world is deterministic, so a step that applies no force leaves the very same poses.
class ControlWithheldTest : public EnemyControlTest {
protected:
    struct Case {
        const char* name;
        LevelSettings settings;
        std::function<void(Enemy&)> before, after;  // before and after the start
        bool controlled;
        int steps = 30;
    };
    Vector3 HipsAfter(const Case& c, bool stepped) {
        // The eyeballs are bodies of their own that their eyes turn even without control.
        Spawn("Enemies/Walker", c.settings, Vector3(0.0f, 0.01f, 0.0f), [&c](Enemy& e) {
            if (Eyes* eyes = e.eyes.Get()) Engine::DestroyImmediate(&eyes->Owner());
            if (c.before) c.before(e);
        });
        if (c.after) c.after(*enemy);
        for (int i = 0; i < c.steps; ++i) {
            if (stepped) enemy->ManualFixedUpdate(Step, Vector3(3.0f, 1.8f, 10.0f), true);
            Engine::Physics::Simulate(Step);
        }
        return Hips().WorldCenterOfMass();
    }
};

TEST_F(ControlWithheldTest, AsleepDeadKnockedAwayOrSpinningTheStepAppliesNoForce) {
    const auto knock = [](Enemy& e) {
        std::vector<EnemyPart*> parts;
        e.Owner().GetComponentsInChildren(parts);
        for (EnemyPart* part : parts) part->SetVelocity(Vector3(12.0f, 0.0f, 0.0f));
    };
    // Up in the air, the whole figure turning at 25 rad/s about the hips; the joints stop the spin
    // within a few steps, so only those are compared.
    const auto lift = [](Enemy& e) { e.GetTransform().SetPosition(Vector3(0.0f, 3.0f, 0.0f)); };
    const auto spin = [](Enemy& e) {
        const Vector3 w(0.0f, 25.0f, 0.0f), centre = e.hips->WorldCenterOfMass();
        std::vector<EnemyPart*> parts;
        e.Owner().GetComponentsInChildren(parts);
        for (EnemyPart* part : parts) {
            part->SetAngularVelocity(w);
            part->SetVelocity(glm::cross(w, part->WorldCenterOfMass() - centre));
        }
    };
    // Old levels hold a calm figure's parts at damping 0.05 (the spin has not lasted long enough
    // to count as tumbling): the figure left alone gets the same, so only forces could tell them apart.
    const auto liftDamped = [&](Enemy& e) {
        lift(e);
        std::vector<EnemyPart*> parts;
        e.Owner().GetComponentsInChildren(parts);
        for (EnemyPart* part : parts) part->rBody->SetDrag(0.05f);
    };
    const Case cases[] = {
        {"awake", {.controlVersion = 17}, {}, {}, true},
        {"asleep", {.controlVersion = 17}, [](Enemy& e) { e.settings.startsSleeping = true; }, {}, false},
        {"dead", {.controlVersion = 17}, {}, [](Enemy& e) { e.Die(); }, false},
        {"knocked away, controlVersion 17", {.controlVersion = 17}, {}, knock, false},
        {"knocked away, controlVersion 16", {.controlVersion = 16}, {}, knock, true},
        {"spun past forceRelaxAngularVelocity, controlVersion 9", {.controlVersion = 9}, liftDamped, spin, false, 5},
        {"spun, controlVersion 10", {.controlVersion = 10}, lift, spin, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 alone = HipsAfter(c, false);
        const Vector3 stepped = HipsAfter(c, true);
        if (c.controlled) EXPECT_GT(glm::length(stepped - alone), 1e-4f);
        else EXPECT_EQ(stepped, alone);
    }
}

// The last required enemy's left leg aims at moveSpeedOnLast, its right leg at moveSpeed: with
// the walker's proportional walking control the figure settles at the mean of the two goals.
TEST_F(EnemyControlTest, TheLastEnemyWalksAtTheMeanOfMoveSpeedOnLastAndMoveSpeed) {
    const Vector3 player(0.0f, 1.8f, 40.0f);
    struct Walk {
        Vector3 end;
        float speed;  // m/s along the line, once under way
    };
    const auto walk = [&](float moveSpeed, float moveSpeedOnLast, bool last) {
        Spawn("Enemies/Walker", Shipped, Vector3(0.0f), [&](Enemy& e) {
            e.settings.moveSpeed = moveSpeed;
            e.settings.moveSpeedOnLast = moveSpeedOnLast;
        });
        float from = 0.0f;
        for (int i = 1; i <= static_cast<int>(8.0f / Step); ++i) {
            enemy->ManualFixedUpdate(Step, player, last);
            Engine::Physics::Simulate(Step);
            if (i == static_cast<int>(4.0f / Step)) from = Hips().WorldCenterOfMass().z;
        }
        const Vector3 end = Hips().WorldCenterOfMass();
        return Walk{end, (end.z - from) / 4.0f};
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Walk plain = walk(1.0f, nan, false);
    EXPECT_GT(plain.speed, 0.5f);
    EXPECT_EQ(walk(1.0f, nan, true).end, plain.end) << "NaN keeps moveSpeed for the last enemy";
    EXPECT_EQ(walk(1.0f, 3.0f, false).end, plain.end) << "only the last enemy uses moveSpeedOnLast";
    const Walk lastFast = walk(1.0f, 3.0f, true);
    const Walk mean = walk(2.0f, nan, false);
    EXPECT_GT(lastFast.speed, 1.5f * plain.speed);
    EXPECT_NEAR(lastFast.speed, mean.speed, 0.05f * mean.speed);
    EXPECT_LT(std::abs(lastFast.end.x), 0.5f) << "the uneven legs do not turn it off the line";
    const Walk lastSlow = walk(1.0f, 0.0f, true);
    EXPECT_NEAR(lastSlow.speed, walk(0.5f, nan, false).speed, 0.05f * plain.speed);
}

// Root mean square speed of the parts relative to the figure's centre of mass: how fast it turns
// and flails, whatever gravity does to the whole.
float RelativeSpeed(const Enemy& e) {
    std::vector<EnemyPart*> parts;
    e.Owner().GetComponentsInChildren(parts);
    float mass = 0.0f;
    Vector3 momentum(0.0f);
    for (const EnemyPart* p : parts) {
        mass += p->Mass();
        momentum += p->Mass() * p->Velocity();
    }
    float energy = 0.0f;
    for (const EnemyPart* p : parts) {
        const Vector3 relative = p->Velocity() - momentum / mass;
        energy += p->Mass() * glm::dot(relative, relative);
    }
    return std::sqrt(energy / mass);
}

// Older levels damp a figure that is thrown upward (0.2) or tumbles (1) instead of the 0.05 it
// walks with; the parts are rigid bodies, so their drags carry it. A negative
// forceRelaxAngularVelocity withholds all control, so the stepped figure differs from one left
// alone only by the damping.
TEST_F(EnemyControlTest, UpToControlVersion9AThrownOrTumblingFigureIsDamped) {
    const auto all = [](Enemy& e, const std::function<void(EnemyPart&)>& f) {
        std::vector<EnemyPart*> parts;
        e.Owner().GetComponentsInChildren(parts);
        for (EnemyPart* part : parts) f(*part);
    };
    const auto throwUp = [&](Enemy& e) { all(e, [](EnemyPart& p) { p.SetVelocity(Vector3(5.0f, 8.0f, 0.0f)); }); };
    const auto spin = [&](Enemy& e) {
        const Vector3 w(15.0f, 0.0f, 0.0f), centre = e.hips->WorldCenterOfMass();
        all(e, [&](EnemyPart& p) {
            p.SetAngularVelocity(w);
            p.SetVelocity(glm::cross(w, p.WorldCenterOfMass() - centre));
        });
    };
    const struct {
        const char* name;
        std::function<void(Enemy&)> start;
        std::function<float(const EnemyPart&)> speed;
        float damping;
    } cases[] = {
        {"thrown upward", throwUp, [](const EnemyPart& hips) { return hips.Velocity().x; }, 0.2f},
        {"tumbling", spin, [&](const EnemyPart&) { return RelativeSpeed(*enemy); }, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float speeds[2] = {};
        for (const bool stepped : {false, true}) {
            ASSERT_TRUE(Spawn("Enemies/Walker", {.controlVersion = 9}, Vector3(0.0f, 8.0f, 0.0f),
                              [](Enemy& e) {
                                  // Nothing holds it up; the eyes would turn their eyeballs.
                                  e.settings.forceRelaxAngularVelocity = -1.0f;
                                  if (Eyes* eyes = e.eyes.Get()) Engine::DestroyImmediate(&eyes->Owner());
                              }));
            c.start(*enemy);
            for (int i = 0; i < 60; ++i) {
                if (stepped) enemy->ManualFixedUpdate(Step, Vector3(0.0f, 1.8f, 10.0f), false);
                Engine::Physics::Simulate(Step);
            }
            speeds[stepped] = c.speed(Hips());
        }
        // At this damping instead of the template's 0.05 for at most the 60 steps, and at least
        // 25 of them: the integrals that tell a throw or a tumble take a few tenths of a second.
        const float perStep = (1.0f - c.damping * Step) / (1.0f - 0.05f * Step);
        EXPECT_LT(speeds[1] / speeds[0], std::pow(perStep, 25.0f));
        EXPECT_GT(speeds[1] / speeds[0], std::pow(perStep, 60.0f) - 0.05f);
    }
}

TEST_F(EnemyControlTest, InTheAirTheHipsAndLegsGoLimpFromLandDetectorVersion8ButTheHeadStillLooks) {
    const Vector3 player(0.0f, 1.8f, 20.0f);
    const struct {
        int landDetectorVersion;
        bool righted;
    } cases[] = {{7, true}, {8, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.landDetectorVersion);
        // Dropped from 6 m leaning 30° sideways: it falls for about a second before it lands.
        ASSERT_TRUE(Spawn("Enemies/Walker", {.landDetectorVersion = c.landDetectorVersion, .controlVersion = 17},
                          Vector3(0.0f, 6.0f, 0.0f), [](Enemy& e) {
                              e.GetTransform().SetRotation(Engine::Math::Euler(Vector3(0.0f, 0.0f, 30.0f)));
                          }));
        Run(0.6f, player);
        ASSERT_GT(Hips().WorldCenterOfMass().y, 2.5f) << "it landed already";
        // Held, the hips are upright within a few degrees; limp, they keep most of the lean (the
        // head's turn toward the player moves them a little through the neck).
        if (c.righted) EXPECT_LT(TiltDegrees(Hips()), 5.0f);
        else EXPECT_GT(TiltDegrees(Hips()), 18.0f);
        const EnemyPart& head = *enemy->head;
        const Vector3 look = Engine::Math::Forward(head.Rotation());
        const Vector3 toPlayer = Engine::Math::Normalize(player - head.WorldCenterOfMass());
        EXPECT_GT(glm::dot(look, toPlayer), std::cos(20.0f * Engine::Math::Deg2Rad));
    }
}

TEST_F(EnemyControlTest, ShockFadesWithTheFixAndOtherwiseOnlyWithEyes) {
    const struct {
        bool fix, eyes, fades;
    } cases[] = {{true, true, true}, {true, false, true}, {false, true, true}, {false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fix " << c.fix << ", eyes " << c.eyes);
        ASSERT_TRUE(Spawn("Enemies/Walker", {.landDetectorVersion = 8, .fixShockRecoveryBug = c.fix, .controlVersion = 17},
                          Vector3(0.0f), [&](Enemy& e) {
                              if (!c.eyes) e.eyes = {};
                          }));
        enemy->Shock(2.0f);
        Run(1.0f, Vector3(0.0f, 1.8f, 10.0f));
        // shockRecovery 1/s over one second of 1/120 s steps: (1 − 1/120)^120 ≈ 0.366.
        if (c.fades) EXPECT_NEAR(enemy->ShockAmount(), 2.0f * std::pow(1.0f - Step, 120.0f), 1e-3f);
        else EXPECT_EQ(enemy->ShockAmount(), 2.0f);
    }
}

TEST_F(EnemyControlTest, TorqueRadiusZeroTurnsThePartAloneAndAboveZeroPushesBothWithNoNetForce) {
    // Two free boxes without gravity or floor: the child at the origin (no joint, so its pivot is
    // the origin too) and its parent a metre below.
    const auto part = [](const char* name, const Vector3& position) {
        auto* object = Engine::GameObject::Create(name);
        object->GetTransform().SetPosition(position);
        object->AddComponent<Engine::BoxCollider>()->SetSize(Vector3(0.2f));
        auto* body = object->AddComponent<Engine::Rigidbody>();
        body->SetUseGravity(false);
        auto* p = object->AddComponent<EnemyPart>();
        p->rBody = Engine::Ref<Engine::Rigidbody>(body);
        return p;
    };
    const Vector3 torque(0.0f, 0.0f, 2.0f);
    for (const float radius : {0.0f, 0.25f}) {
        SCOPED_TRACE(radius);
        TearDown();
        SetUp();
        Engine::DestroyImmediate(floor);
        EnemyPart* child = part("Child", Vector3(0.0f));
        EnemyPart* parent = part("Parent", Vector3(0.0f, -1.0f, 0.0f));
        Enemy::Rotate(*child, *parent, torque, radius);
        Engine::Physics::Simulate(Step);
        EXPECT_GT(child->AngularVelocity().z, 0.0f);
        const Vector3 momentum = child->Mass() * child->Velocity() + parent->Mass() * parent->Velocity();
        EXPECT_LT(glm::length(momentum), 1e-5f);
        if (radius == 0.0f) {
            EXPECT_EQ(parent->Velocity(), Vector3(0.0f));
            EXPECT_EQ(parent->AngularVelocity(), Vector3(0.0f));
            EXPECT_EQ(child->Velocity(), Vector3(0.0f));
        } else {
            EXPECT_GT(glm::length(parent->Velocity()), 1e-3f);
            EXPECT_LT(parent->AngularVelocity().z, 0.0f);
        }
    }
}

TEST_F(EnemyControlTest, TheCannoneerTurnsItsGunOntoTheArcThatReachesThePlayerAndFires) {
    ASSERT_TRUE(Spawn("Enemies/Cannoneer"));
    enemy->OnKillPlayer();
    const Vector3 player(0.0f, 1.8f, 12.0f);
    const Cannon& gun = *enemy->cannon;
    StepPhysics(1, player);
    const float before = enemy->CalcFireMissDistance(gun.Forward());
    Run(1.0f, player);
    float worst = 0.0f;
    Run(3.0f, player, [&] { worst = std::max(worst, enemy->CalcFireMissDistance(gun.Forward())); });
    // A level shot falls metres short of a head 12 m away; once the head has turned the gun onto
    // the searched arc, it passes within half a metre of the head until the first shot.
    EXPECT_GT(before, 4.0f);
    EXPECT_LT(worst, 0.25f);
    EXPECT_TRUE(level->CannonBalls().empty());
    Run(3.0f, player);
    EXPECT_FALSE(level->CannonBalls().empty());
}

}  // namespace
