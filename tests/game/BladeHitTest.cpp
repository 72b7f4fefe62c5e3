// A blade's hit on an enemy part through the contact handling and the physics world: the fixture
// figure floats in zero gravity, a blade flying along +z touches its hips, and one physics step
// later the figure's momentum shows the push, the enemy's shock the damage passed on, and the
// blade's state and velocity what became of it.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/Bullet.h"
#include "game/EnemyFixture.h"
#include "parvo/mesh/Model.h"

namespace {

class BladeHitTest : public EnemyWorldTest {
protected:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        Engine::Physics::SetGravity(Engine::Vector3(0.0f));
    }
    // A blade at `at` flying along +z toward the part, at scale 1 (damage 1). Its trigger volume
    // is off: only the touch a test hands it counts, not what the volume overlaps in a step.
    static Bullet* Thrown(EnemyPart& part, const Engine::Vector3& at) {
        Bullet* blade = Blade(at);
        blade->ManualStart(&part, Engine::Vector3(0.0f), Engine::Vector3(0, 1, 0), at, Engine::Vector3(0, 0, 1), nullptr,
                           nullptr, 1.0f);
        blade->collider->SetEnabled(false);
        return blade;
    }
    static Engine::Vector3 Momentum(const Engine::GameObject& root) {
        std::vector<Engine::Rigidbody*> bodies;
        root.GetComponentsInChildren(bodies);
        Engine::Vector3 p(0.0f);
        for (const Engine::Rigidbody* body : bodies) p += body->Mass() * body->Velocity();
        return p;
    }
};

// Wherever the blade's centre is at the first touch (a fast blade can be inside a thin part or
// past its middle by then), the hit pushes the part along the flight by the force factor times
// the arriving impulse, passes its whole damage on for a square hit, and a glancing blade leaves
// reflected, carrying the part's own motion.
TEST_F(BladeHitTest, PushesAlongTheFlightAndPassesTheDamageWhereverTheCentreIsAtTheTouch) {
    const struct {
        const char* name;
        float hp;            // the blade deals 1: hp 10 takes 0.1 (glances off), 3 takes 0.33 (sticks)
        float offset;        // blade centre along z from the hips' centre
        float figureSpeed;   // the figure's speed along z
        Bullet::State state;
    } cases[] = {
        {"glancing, centre in front", 10.0f, -0.4f, 0.0f, Bullet::State::Deflected},
        {"sticking, centre in front", 3.0f, -0.4f, 0.0f, Bullet::State::Impaled},
        {"cutting, centre in front", 0.5f, -0.4f, 0.0f, Bullet::State::HasCutEnemy},
        {"glancing, centre inside", 10.0f, 0.0f, 0.0f, Bullet::State::Deflected},
        {"glancing, centre past the part", 10.0f, 0.4f, 0.0f, Bullet::State::Deflected},
        {"glancing off a part coming at it", 10.0f, -0.4f, -2.0f, Bullet::State::Deflected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::World::Reset();
        SetUp();
        Enemy* enemy = AddEnemy(Engine::Vector3(0, 5, 0));
        ASSERT_TRUE(enemy);
        enemy->hips->initialHp = c.hp;
        enemy->settings.deathThreashold = 0.0f;
        StartLevel();
        EnemyPart& hips = *enemy->hips;
        std::vector<Engine::Rigidbody*> bodies;
        enemy->Owner().GetComponentsInChildren(bodies);
        for (Engine::Rigidbody* body : bodies) body->SetVelocity(Engine::Vector3(0, 0, c.figureSpeed));
        Engine::Physics::Simulate(Step);

        const Engine::Vector3 at = hips.WorldCenterOfMass() + Engine::Vector3(0, 0, c.offset);
        Bullet* blade = Thrown(hips, at);
        const float damage = blade->Damage();
        const Engine::Vector3 arriving = blade->Impulse();
        const Engine::Vector3 partVelocity = hips.Velocity();
        const Engine::Vector3 before = Momentum(enemy->Owner());
        blade->OnTriggerEnter(*hips.collider);
        Engine::Physics::Simulate(Step);

        EXPECT_EQ(blade->GetState(), c.state);
        const float factor = c.state == Bullet::State::Deflected  ? blade->forceFactorForDeflect
                             : c.state == Bullet::State::Impaled ? blade->forceFactorForImpale
                                                                 : blade->forceFactorForCut;
        const Engine::Vector3 push = Momentum(enemy->Owner()) - before;
        EXPECT_NEAR(push.z, factor * arriving.z, 0.05f * factor * arriving.z);
        EXPECT_NEAR(glm::length(Engine::Vector3(push.x, push.y, 0.0f)), 0.0f, 0.05f * factor * arriving.z);
        EXPECT_NEAR(enemy->ShockAmount(), damage * hips.shockMultiplier, 0.02f * damage * hips.shockMultiplier);
        if (c.state == Bullet::State::Deflected) {
            EXPECT_NEAR(blade->Velocity().z, -blade->speed + partVelocity.z, 0.05f * blade->speed);
        } else {
            EXPECT_FLOAT_EQ(blade->Velocity().z, blade->speed);
        }
    }
}

// A blade that cuts a part with another blade stuck in it: the stuck blade then cuts its half
// along its own plane and is used up.
TEST_F(BladeHitTest, ACutAlsoCutsAlongEveryBladeStuckInThePart) {
    Enemy* enemy = AddEnemy(Engine::Vector3(0, 5, 0));
    ASSERT_TRUE(enemy);
    enemy->hips->initialHp = 1.5f;  // the first blade takes two thirds (sticks), the second the rest
    enemy->settings.deathThreashold = 0.0f;
    StartLevel();
    EnemyPart& hips = *enemy->hips;
    const Engine::Vector3 c = hips.WorldCenterOfMass();

    Bullet* stuck = Thrown(hips, c + Engine::Vector3(0, -0.1f, -0.4f));
    stuck->OnTriggerEnter(*hips.collider);
    ASSERT_EQ(stuck->GetState(), Bullet::State::Impaled);
    // Above the centre: the hips keep the lower half, where the stuck blade sits.
    Bullet* cutter = Thrown(hips, c + Engine::Vector3(0, 0.1f, -0.4f));
    cutter->OnTriggerEnter(*hips.collider);
    EXPECT_EQ(cutter->GetState(), Bullet::State::HasCutEnemy);
    EXPECT_TRUE(cutter->Alive());
    EXPECT_FALSE(stuck->Alive());
    EXPECT_EQ(hips.CutCount(), 2);
    std::vector<EnemyPart*> parts;
    enemy->Owner().GetComponentsInChildren(parts);
    for (const EnemyPart* part : parts)
        if (part->Model()) {
            EXPECT_TRUE(part->Model()->IsClosed(true)) << part->Owner().Name();
        }
}

}  // namespace

// A blade flying at the tip of a head already cut off (a free piece of some 50 g, which any hit
// cuts again) pushes the piece's halves no faster than the blade came: the full push, the
// blade's whole impulse, threw such pieces at hundreds of m/s, through the floor.
TEST_F(BladeHitTest, ALightPieceIsPushedNoFasterThanTheBladeCame) {
    Enemy* enemy = AddEnemy(Engine::Vector3(0, 5, 0));
    ASSERT_TRUE(enemy);
    enemy->settings.deathThreashold = 0.0f;
    StartLevel();
    EnemyPart& head = *enemy->head;
    const Engine::Vector3 pivot = head.GetAnchorPosition();
    const Engine::Vector3 up = glm::normalize(head.WorldCenterOfMass() - pivot);
    Bullet* cutter = Blade(pivot + 1.8f * (head.WorldCenterOfMass() - pivot), up);
    IEnemyPart* newPart = nullptr;
    head.Damage(*cutter, 100.0f, newPart);
    auto* tip = dynamic_cast<EnemyPart*>(newPart);
    ASSERT_TRUE(tip);
    Engine::Destroy(&cutter->Owner());
    Engine::Physics::Simulate(Step);
    ASSERT_LT(tip->Mass(), 0.1f * head.Mass());

    Bullet* blade = Thrown(*tip, tip->WorldCenterOfMass() + Engine::Vector3(0, 0, -0.1f));
    const float arriving = glm::length(blade->Velocity() - tip->Velocity());
    blade->OnTriggerEnter(*tip->collider);
    Engine::Physics::Simulate(Step);
    std::vector<EnemyPart*> parts;
    enemy->Owner().GetComponentsInChildren(parts);
    for (const EnemyPart* part : parts) {
        SCOPED_TRACE(part->Owner().Name());
        EXPECT_LT(glm::length(part->Velocity()), arriving * 1.5f);
    }
}
