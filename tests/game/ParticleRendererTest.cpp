#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Threading.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GameView.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenView.h"
#include "game/ParticleRenderer.h"
#include "parvo/SimpleThreadPool.h"

using Engine::Color32;
using Engine::Vector3;

namespace {

class ParticleRendererTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        camera = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
        Engine::GameObject* o = Engine::GameObject::Create("Particles");
        auto* filter = o->AddComponent<Engine::MeshFilter>();
        auto* renderer = o->AddComponent<Engine::MeshRenderer>();
        auto material = std::make_shared<Engine::Material>("Particle");
        material->SetShader("Particle");
        renderer->SetSharedMaterial(material);
        particles = o->AddComponent<ParticleRenderer>();
        particles->camera = camera;
        particles->renderer = renderer;
        particles->meshFilter = filter;
    }

    ParticleRenderer::Settings Count(int n, float decay = 1.0f, float airResistance = 1.0f) {
        ParticleRenderer::Settings s;
        s.particleCount = n;
        s.decay = decay;
        s.airResistance = airResistance;
        return s;
    }

    // The uploaded vertices, decoded from the mesh's vertex stream.
    std::vector<Parvo::TriangleParticleRenderer::Vertex> Uploaded() const {
        const auto bytes = particles->ParticleMesh()->VertexBufferData(0);
        std::vector<Parvo::TriangleParticleRenderer::Vertex> v(bytes.size() / sizeof(Parvo::TriangleParticleRenderer::Vertex));
        std::memcpy(v.data(), bytes.data(), v.size() * sizeof(v[0]));
        return v;
    }

    Engine::Camera* camera = nullptr;
    ParticleRenderer* particles = nullptr;
};

TEST_F(ParticleRendererTest, MeshLayoutIndicesAndCornerMarks) {
    particles->ManualStart(Count(4));
    const auto& mesh = *particles->ParticleMesh();
    EXPECT_EQ(mesh.VertexCount(), 12);
    EXPECT_EQ(mesh.GetVertexBufferStride(0), 24);
    EXPECT_EQ(mesh.IndexFormat(), Engine::IndexFormat::UInt16);
    const std::vector<int> indices = mesh.GetIndices(0);
    ASSERT_EQ(indices.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(indices[i], i);
    const auto v = Uploaded();
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(v[i].normalX, i % 3 == 0 ? 255 : 0);
        EXPECT_EQ(v[i].normalY, i % 3 == 1 ? 255 : 0);
        EXPECT_EQ(v[i].normalZ, i % 3 == 2 ? 255 : 0);
        EXPECT_EQ(v[i].position, Vector3(0, -1000, 0));  // parked out of sight
    }
    // The renderer draws a private copy of its material.
    EXPECT_EQ(particles->ParticleMaterial()->Name(), "Particle_copied");
    EXPECT_EQ(particles->renderer->SharedMaterial(), particles->ParticleMaterial());
    particles->ManualUpdate(1.0f / 60.0f, nullptr);
    EXPECT_NEAR(particles->ParticleMaterial()->GetFloat("_ScaleFactor"),
                0.5f * camera->TargetTextureHeight() / std::tan(camera->FieldOfView() * Engine::Math::Deg2Rad * 0.5f), 1e-3f);
}

TEST_F(ParticleRendererTest, TheRingWrapsAndClearParks) {
    particles->ManualStart(Count(100));
    for (int i = 0; i < 101; ++i) particles->Emit(Vector3(static_cast<float>(i), 0, 0), Vector3(0), {255, 0, 0, 255}, 1.0f);
    EXPECT_EQ(particles->Positions()[0], Vector3(100, 0, 0));  // the 101st replaced the first
    EXPECT_EQ(particles->Positions()[1], Vector3(1, 0, 0));
    EXPECT_EQ(particles->NextIndex(), 1);
    particles->Clear();
    for (const Vector3& p : particles->Positions()) EXPECT_EQ(p, Vector3(0, -1000, 0));
    particles->Emit(Vector3(7), Vector3(0), {255, 0, 0, 255}, 1.0f);
    EXPECT_EQ(particles->Positions()[0], Vector3(7));
}

TEST_F(ParticleRendererTest, RadiiShrinkAndVelocitiesDamp) {
    const struct { float decay; int updates; float radius; } cases[] = {
        {1.0f, 1, 1.0f - 1.0f / 60.0f},
        {1.0f, 30, std::pow(1.0f - 1.0f / 60.0f, 30.0f)},
        {60.0f, 1, 0.0f},    // dt × decay = 1: gone in one update
        {120.0f, 1, 0.0f},
        {-5.0f, 3, 1.0f},    // a negative decay never grows a particle
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decay);
        particles->ManualStart(Count(2, c.decay, 6.0f));
        particles->Emit(Vector3(0), Vector3(6, 0, 0), {255, 255, 255, 255}, 1.0f);
        for (int k = 0; k < c.updates; ++k) particles->ManualUpdate(1.0f / 60.0f, nullptr);
        EXPECT_NEAR(particles->Radii()[0], c.radius, 1e-5f);
    }
    // Velocity 6 damped by 1 − 6/60 = 0.9 before each move, no gravity during the update.
    particles->ManualStart(Count(2, 1.0f, 6.0f));
    particles->Emit(Vector3(0), Vector3(6, 0, 0), {255, 255, 255, 255}, 1.0f);
    particles->ManualUpdate(1.0f / 60.0f, nullptr);
    particles->ManualUpdate(1.0f / 60.0f, nullptr);
    EXPECT_NEAR(particles->Positions()[0].x, (6 * 0.9f + 6 * 0.81f) / 60.0f, 1e-6f);
    EXPECT_FLOAT_EQ(particles->Positions()[0].y, 0.0f);
}

TEST_F(ParticleRendererTest, AHiddenOrEmptyRendererDoesNothing) {
    particles->ManualStart(Count(0));
    EXPECT_FALSE(particles->Started());
    particles->Emit(Vector3(1), Vector3(0), {}, 1.0f);  // no crash, nothing kept
    EXPECT_TRUE(particles->Positions().empty());

    particles->ManualStart(Count(8));
    particles->Hide();
    particles->Emit(Vector3(1), Vector3(0), {255, 0, 0, 255}, 1.0f);
    EXPECT_EQ(particles->NextIndex(), 0);
    const std::uint64_t version = particles->ParticleMesh()->Version();
    particles->ManualUpdate(1.0f / 60.0f, nullptr);
    EXPECT_EQ(particles->ParticleMesh()->Version(), version);
}

// The job owns the arrays from its queuing to the next wait: emissions meanwhile wait in the
// queue, an update without a wait shows the last upload again, and every uploaded frame is
// whole (three equal vertices per particle, all moved by the same number of steps).
TEST_F(ParticleRendererTest, TheJobHandOffNeverShowsAHalfWrittenBuffer) {
    Parvo::SimpleThreadPool pool(1, Parvo::SimpleThreadPool::kDefaultJobCapacity);
    const int n = 2000;
    particles->ManualStart(Count(n, 0.0f, 0.0f));
    for (int i = 0; i < n; ++i) particles->Emit(Vector3(0), Vector3(60, 0, 0), {255, 255, 255, 255}, 0.1f);

    for (int frame = 0; frame < 40; ++frame) {
        pool.Wait();
        particles->ManualUpdate(1.0f / 60.0f, &pool);
        // While the job runs: emit from the main thread, as blades do in their physics steps.
        particles->Emit(Vector3(0, 5, 0), Vector3(0), {0, 255, 0, 255}, 0.2f);
        const auto v = Uploaded();
        const float x0 = v.back().position.x;  // a slot no emission reaches in these frames
        for (std::size_t i = 0; i < v.size(); ++i) {
            const auto& a = v[i - i % 3];
            ASSERT_EQ(v[i].position, a.position) << "frame " << frame << " vertex " << i;
            ASSERT_EQ(v[i].radius, a.radius);
            if (v[i].colorG == 255 && v[i].colorR == 0) continue;  // an emitted particle
            ASSERT_FLOAT_EQ(v[i].position.x, x0) << "frame " << frame << " vertex " << i;
        }
    }
    pool.Wait();
    particles->ManualUpdate(1.0f / 60.0f, nullptr);
    // Every emission made during the frames is in the ring now, none lost.
    EXPECT_EQ(particles->NextIndex(), 40);

    // Held worker: the update job waits behind a gated job.
    Engine::ManualResetEvent gate;
    pool.AddJob([&gate] { gate.Wait(); });
    particles->ManualUpdate(1.0f / 60.0f, &pool);
    EXPECT_TRUE(particles->JobRunning());
    const std::uint64_t version = particles->ParticleMesh()->Version();
    particles->ManualUpdate(1.0f / 60.0f, &pool);  // no wait: a no-op
    EXPECT_EQ(particles->ParticleMesh()->Version(), version);
    gate.Set();
    pool.Wait();
    EXPECT_FALSE(particles->JobRunning());
    pool.Dispose();
}

// Drawn offscreen: a particle shows in its colour as a round sprite of its radius around its
// world position; one shrunk far below a pixel fades out rather than staying on as a speck; the
// parked ones do not show at all.
TEST_F(ParticleRendererTest, AParticleIsDrawnAsARoundSpriteOfItsColourAndRadius) {
    std::string error;
    auto view = OpenOffscreenView(180, 320, error);
    if (!view) GTEST_SKIP() << "no OpenGL here: " << error;
    Engine::Camera::SetMain(camera);
    particles->ManualStart(Count(10));
    particles->Emit({0, 0, 10}, Vector3(0.0f), {255, 128, 0, 255}, 1.0f);
    // On a pixel's centre, where a sprite of the smallest size would cover it.
    const Vector3 speck = camera->ScreenToWorldPoint({40.5f, 40.5f, 10.0f});
    particles->Emit(speck, Vector3(0.0f), {255, 128, 0, 255}, 1e-4f);
    particles->ManualUpdate(0.0f, nullptr);
    view->RenderFrame();
    const Engine::Picture image = view->Screenshot();
    const auto at = [&](const Vector3& world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return image.PixelFromBottom(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    for (const Vector3& inside : {Vector3(0, 0, 10), Vector3(0, 0.8f, 10), Vector3(-0.8f, 0, 10)}) {
        const Engine::Color c = at(inside);
        EXPECT_NEAR(c.r, 1.0f, 0.02f);
        EXPECT_NEAR(c.g, 0.5f, 0.02f);
        EXPECT_NEAR(c.b, 0.0f, 0.02f);
    }
    const Engine::Color background = image.PixelFromBottom(2, 2);
    for (const Vector3& outside : {Vector3(0, 1.3f, 10), Vector3(1.3f, 0, 10), Vector3(0.95f, 0.95f, 10), speck}) {
        const Engine::Color c = at(outside);
        EXPECT_NEAR(c.r, background.r, 0.02f);
        EXPECT_NEAR(c.g, background.g, 0.02f);
    }
    view.reset();
    Engine::Screen::Reset();
}

}  // namespace
