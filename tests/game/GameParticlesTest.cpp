// The game controller's particle renderer and worker pool: particles simulate on the pool,
// one frame behind, and a new level starts without the old level's particles.

#include <gtest/gtest.h>

#include "engine/platform/SystemInfo.h"
#include "game/GameFixture.h"

namespace {

using GameParticlesTest = GameTest;

TEST_F(GameParticlesTest, ParticlesMoveOnThePoolAndANewLevelClearsThem) {
    StartGame("Moves");
    for (int i = 0; i < 3; ++i) Frame();
    ParticleRenderer* particles = main->particleRenderer.Get();
    ASSERT_TRUE(particles && particles->Started());
    ASSERT_TRUE(main->ThreadPool());
    EXPECT_EQ(main->ThreadPool()->ThreadCount(),
              Parvo::SimpleThreadPool::DefaultThreadCount(Engine::SystemInfo::ProcessorCount()));

    // Emitted while last frame's job may still run: it enters the ring at the next frame.
    particles->Emit(Engine::Vector3(0, 1, 0), Engine::Vector3(1, 0, 0), Engine::Color32{255, 0, 0, 255}, 0.1f);
    for (int i = 0; i < 30; ++i) Frame();
    main->ThreadPool()->Wait();
    const float x = particles->Positions()[0].x;
    EXPECT_GT(x, 0.2f);   // half a second at a speed that falls from 1 m/s
    EXPECT_LT(x, 0.5f);
    EXPECT_LT(particles->Radii()[0], 0.1f);

    main->RequestLevelMove(1);
    RunUntilOutcomes(1);
    for (int i = 0; i < 3; ++i) Frame();
    main->ThreadPool()->Wait();
    EXPECT_LT(particles->Positions()[0].y, -900.0f);  // parked out of sight
}

}  // namespace
