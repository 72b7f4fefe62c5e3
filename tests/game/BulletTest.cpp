// The blade: its mesh, its guided flight against the flight simulation the player aims with,
// glancing off an obstacle, and the outcomes of a hit on an enemy part.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "game/Bullet.h"
#include "game/FixturePart.h"
#include "game/GameFixture.h"
#include "game/ParticleRenderer.h"
#include "game/Unbreakable.h"

namespace {

// Steps blades by hand, without the game's own loop moving them, and checks their shape, path, hit
// outcomes and trail. A blade comes from the template through NewBlade, and ManualStart sets it on
// its course. From there ManualFixedUpdate moves it and runs down its life,
// Engine::Physics::Simulate brings the touches, and ManualUpdate gives off the trail, so a test
// calls just the steps whose effect it measures. Particles are counted through NextIndex of the
// one renderer in the scene, which is why the tests that use it start the game before they call
// Particles.
class BulletTest : public GameTest {
protected:
    Bullet* NewBlade() {
        const auto blade = Engine::Resources::Load<Engine::Template>("Bullets/Shuriken_0");
        EXPECT_TRUE(blade);
        return blade->Instantiate(nullptr)->GetComponent<Bullet>();
    }
    // The game scene's particle renderer, with room for every particle a test makes.
    ParticleRenderer* Particles() {
        ParticleRenderer* particles = main->particleRenderer.Get();
        ParticleRenderer::Settings settings;
        settings.particleCount = ParticleRenderer::MaxParticles;
        // Earlier frames may have left jobs on the pool. They have to finish before the renderer
        // is restarted with another particle count.
        main->ThreadPool()->Wait();
        particles->ManualStart(settings);
        return particles;
    }
};

TEST_F(BulletTest, TheMeshIsAStarWithAHole) {
    const auto mesh = NewBlade()->CreateMesh(0.5f, 0.2f, 0.1f, 0.05f);
    EXPECT_EQ(mesh->Name(), "Shuriken");
    ASSERT_EQ(mesh->Vertices().size(), 24u);
    // 144 indices are 48 triangles. With each edge shared by two of them that makes 72 edges, and
    // 24 - 72 + 48 = 0 is the Euler number of a solid with one hole through it.
    ASSERT_EQ(mesh->GetTriangles(0).size(), 144u);
    EXPECT_NEAR(glm::length(mesh->Vertices()[0]), 0.5f, 1e-6f);          // a tip
    // The last argument is the whole thickness, so the rings lie half of 0.05 above and below the
    // middle plane.
    EXPECT_NEAR(mesh->Vertices()[8].y, 0.025f, 1e-6f);                  // the upper hole ring
    EXPECT_NEAR(mesh->Vertices()[16].y, -0.025f, 1e-6f);                // the lower one
    // Every edge is shared by exactly two triangles: the solid is closed around its hole.
    std::map<std::pair<int, int>, int> edges;
    const auto& t = mesh->GetTriangles(0);
    for (std::size_t i = 0; i < t.size(); i += 3)
        for (int e = 0; e < 3; ++e) {
            const int a = t[i + e], b = t[i + (e + 1) % 3];
            // Neighbouring triangles run along a shared edge in opposite directions. Ordering the
            // two indices makes 3-7 and 7-3 the same key, so both are counted together.
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
    for (const auto& [edge, count] : edges) EXPECT_EQ(count, 2) << edge.first << "-" << edge.second;
}

TEST_F(BulletTest, FliesThePathTheSimulationPredicts) {
    Bullet* blade = NewBlade();
    const Engine::Vector3 fire(0, 1, 0), target(0, 1, 10);
    const struct { float bendDegrees; } cases[] = {{0.0f}, {20.0f}, {40.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bendDegrees);
        const Engine::Vector3 direction = Engine::Math::AngleAxis(c.bendDegrees, Engine::Vector3(0, 1, 0)) * Engine::Vector3(0, 0, 1);
        const float predicted = blade->SimulateError(fire, direction, target, Engine::Vector3(0.0f), 8);
        // The same flight on the blade's own integrator, in the simulation's step h.
        blade->ManualStart(nullptr, target, Engine::Vector3(0, 1, 0), fire, direction, nullptr, nullptr, 1.0f);
        // The target is 10 m away, so h is an eighth of the straight flight time. It has to match
        // the 8 passed to SimulateError, or the two integrations would take different steps and
        // drift apart.
        const float h = 10.0f / blade->speed / 8.0f;
        float flown = glm::length(target - fire);
        // Sixteen steps are twice the straight flight time, which leaves a bent path room to reach
        // its closest point.
        for (int i = 0; i < 16; ++i) {
            const Engine::Vector3 before = blade->Position();
            blade->ManualFixedUpdate(h);
            const Engine::Vector3 v = blade->Velocity();
            // The time at which a point moving on from here at v comes nearest to the target. A
            // blade 2 m short and heading straight at it gets s = 2 / speed; once the target is
            // behind, the clamp gives 0 and the current position counts. Without this the miss
            // would be measured at the step ends only.
            const float s = std::clamp(-glm::dot(blade->Position() - target, v) / glm::dot(v, v), 0.0f, 1.0f);
            flown = std::min(flown, glm::length(target - (blade->Position() + v * s)));
            (void)before;
        }
        EXPECT_NEAR(flown, predicted, 1e-4f);
        if (c.bendDegrees == 0.0f) {  // straight at a resting target: no steering
            EXPECT_LT(predicted, 1e-3f);
        }
    }
}

TEST_F(BulletTest, GlancesOffAWallAndExpiresAfterItsLife) {
    StartGame("Moves");
    for (int i = 0; i < 3; ++i) Frame();
    auto* wall = Engine::GameObject::Create("Wall");
    wall->GetTransform().SetPosition(Engine::Vector3(0, 1, 5));
    wall->GetTransform().SetLocalScale(Engine::Vector3(4, 4, 0.5f));
    auto* box = wall->AddComponent<Engine::BoxCollider>();
    wall->AddComponent<Unbreakable>()->collider = Engine::Ref<Engine::Collider>(box);

    Bullet* blade = NewBlade();
    // The target lies at z = 20, behind the wall at z = 5, so the straight path has to cross the
    // wall.
    blade->ManualStart(nullptr, Engine::Vector3(0, 1, 20), Engine::Vector3(0, 1, 0), Engine::Vector3(0, 1, 0),
                       Engine::Vector3(0, 0, 1), nullptr, nullptr, 0.5f);
    // At most half a second of flight, so a blade that misses the wall fails the state check below
    // instead of looping forever.
    for (int i = 0; i < 60 && blade->GetState() == Bullet::State::Targeting; ++i) {
        blade->ManualFixedUpdate(1.0f / 120.0f);
        Engine::Physics::Simulate(1.0f / 120.0f);
    }
    EXPECT_EQ(blade->GetState(), Bullet::State::Deflected);
    EXPECT_LT(blade->Velocity().z, -0.9f * blade->speed);
    EXPECT_LT(blade->Position().z, 5.0f);
    // No physics step is needed here, since the life runs down in ManualFixedUpdate alone. The
    // blade has three seconds to expire.
    for (int i = 0; i < 3 * 120 && blade->Alive(); ++i) blade->ManualFixedUpdate(1.0f / 120.0f);
    EXPECT_FALSE(blade->Alive());
}

TEST_F(BulletTest, TheDamageRatioDecidesTheOutcome) {
    StartGame("Moves");
    for (int i = 0; i < 3; ++i) Frame();
    ParticleRenderer* particles = Particles();
    // A cut sprays every hit particle (64 by default), the other outcomes an eighth. The
    // threshold (0.2) itself already sticks; only a spent part (ratio 1) is cut.
    const struct { float ratio; Bullet::State state; DamageType type; int particles; const char* sound; } cases[] = {
        {1.0f, Bullet::State::HasCutEnemy, DamageType::Cut, 64, "刀で斬る2"},
        {0.9999f, Bullet::State::Impaled, DamageType::Impale, 8, "弓矢が刺さる"},
        {0.3f, Bullet::State::Impaled, DamageType::Impale, 8, "弓矢が刺さる"},
        {0.2f, Bullet::State::Impaled, DamageType::Impale, 8, "弓矢が刺さる"},
        {0.1999f, Bullet::State::Deflected, DamageType::Deflect, 8, "刀で打ち合う3"},
        {0.1f, Bullet::State::Deflected, DamageType::Deflect, 8, "刀で打ち合う3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        auto* object = Engine::GameObject::Create("Part");
        object->GetTransform().SetPosition(Engine::Vector3(0, 1, 3));
        object->AddComponent<Engine::BoxCollider>();
        auto* part = object->AddComponent<FixturePart>();
        part->ratio = c.ratio;
        Bullet* blade = NewBlade();
        blade->ManualStart(part, Engine::Vector3(0.0f), Engine::Vector3(0, 1, 0), Engine::Vector3(0, 1, 0),
                           Engine::Vector3(0, 0, 1), particles, nullptr, 0.5f);
        // Read after the start and subtracted below, because the index runs on from one case to
        // the next.
        const int before = particles->NextIndex();
        // Stops at the first hit, so the checks see the effects of one touch. ManualUpdate is left
        // out to keep trail particles from mixing with the spray that is counted.
        for (int i = 0; i < 60 && part->hits == 0; ++i) {
            blade->ManualFixedUpdate(1.0f / 120.0f);
            Engine::Physics::Simulate(1.0f / 120.0f);
        }
        EXPECT_EQ(part->hits, 1);
        EXPECT_EQ(blade->GetState(), c.state);
        // Has to stop the test on failure, as the next line reads the first entry.
        ASSERT_EQ(part->posted.size(), 1u);
        EXPECT_EQ(part->posted[0], c.type);
        EXPECT_EQ(part->registered, c.state == Bullet::State::Impaled);
        EXPECT_EQ(particles->NextIndex() - before, c.particles);
        EXPECT_TRUE(Sounding(c.sound));
        if (c.state == Bullet::State::Impaled) {
            // A stuck blade leaves no trail.
            blade->ManualUpdate(1.0f);
            EXPECT_EQ(particles->NextIndex() - before, c.particles);
        }
        if (c.state == Bullet::State::Impaled) {
            EXPECT_EQ(blade->Damage(), 0.0f);
        }
        // The next case puts its part and its blade at the same places, so this pair has to go
        // first.
        Engine::Destroy(object);
        Engine::Destroy(&blade->Owner());
    }
}

TEST_F(BulletTest, TheTrailIsAStreamProportionalToTheScale) {
    StartGame("Moves");
    for (int i = 0; i < 3; ++i) Frame();
    ParticleRenderer* particles = Particles();
    // 100 s of flight at 60 frames a second: 32 particles per second at scale 1, half at 0.5.
    const struct { float scale; float perSecond; } cases[] = {{1.0f, 32.0f}, {0.5f, 16.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        Bullet* blade = NewBlade();
        blade->ManualStart(nullptr, Engine::Vector3(0, 1, 20), Engine::Vector3(0, 1, 0), Engine::Vector3(0, 1, 0),
                           Engine::Vector3(0, 0, 1), particles, nullptr, c.scale);
        // Sets the index back to zero, so that it can be compared directly with the expected
        // number after the loop.
        particles->Clear();
        // Only the trail is stepped: without ManualFixedUpdate the blade neither moves nor reaches
        // the end of its life during the 100 s. A frame is due about 0.53 particles at scale 1 and
        // 0.27 at 0.5, so rounding per frame would miss the expected totals widely.
        for (int i = 0; i < 6000; ++i) blade->ManualUpdate(1.0f / 60.0f);
        // Poisson: the standard deviation of 3200 is about 57, of 1600 about 40.
        EXPECT_NEAR(particles->NextIndex(), 100.0f * c.perSecond, 4.0f * std::sqrt(100.0f * c.perSecond));
        Engine::Destroy(&blade->Owner());
    }
}

}  // namespace
