// The particle update of a full trail load (21 845 particles, the most one mesh can index): our
// simulation job on the worker pool as the game runs it (the main thread queues it and waits
// for it at the start of the next frame) against a plain memcpy of the same bytes (positions,
// velocities, radii and the vertex array) as the floor, and a naive per-particle update that
// allocates its vertex list every frame as the peer, and the same update run inline on the main
// thread (the pool's hand-off is the difference).

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Compare.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/ParticleRenderer.h"
#include "parvo/SimpleThreadPool.h"

namespace {

using Engine::Vector3;

constexpr int Repeats = 5;
constexpr float Dt = 1.0f / 60.0f;

struct Scene {
    ParticleRenderer* particles = nullptr;
    Scene(int count) {
        Engine::World::Reset();
        auto* camera = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
        Engine::GameObject* o = Engine::GameObject::Create("Particles");
        auto* filter = o->AddComponent<Engine::MeshFilter>();
        auto* renderer = o->AddComponent<Engine::MeshRenderer>();
        particles = o->AddComponent<ParticleRenderer>();
        particles->camera = camera;
        particles->renderer = renderer;
        particles->meshFilter = filter;
        ParticleRenderer::Settings settings;
        settings.particleCount = count;
        particles->ManualStart(settings);
        for (int i = 0; i < count; ++i)
            particles->Emit(Vector3(static_cast<float>(i % 97), 1.0f, static_cast<float>(i % 89)), Vector3(1, 2, 3),
                            {255, 200, 100, 255}, 0.1f);
    }
    ~Scene() { Engine::World::Reset(); }
};

// One frame as the game runs it: wait for last frame's job, upload its vertices, queue the next.
void UpdateOurs(benchmark::State& state, int size) {
    Scene scene(size);
    Parvo::SimpleThreadPool pool(1, Parvo::SimpleThreadPool::kDefaultJobCapacity);
    for (auto _ : state) {
        pool.Wait();
        scene.particles->ManualUpdate(Dt, &pool);
    }
    pool.Wait();
    pool.Dispose();
}

// The same update on the main thread, without the pool: what the hand-off to the worker costs.
void UpdateInline(benchmark::State& state, int size) {
    Scene scene(size);
    for (auto _ : state) scene.particles->ManualUpdate(Dt, nullptr);
}

// The bytes one frame's update touches, copied once.
void UpdateMemcpy(benchmark::State& state, int size) {
    const std::size_t bytes = static_cast<std::size_t>(size) * (2 * sizeof(Vector3) + sizeof(float) + 3 * 24);
    std::vector<std::byte> from(bytes, std::byte{1}), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

// Each particle an object of its own, the vertex list built anew each frame.
void UpdateNaive(benchmark::State& state, int size) {
    struct Particle {
        Vector3 position, velocity;
        float radius;
        std::uint8_t color[4];
    };
    std::vector<std::unique_ptr<Particle>> all;
    for (int i = 0; i < size; ++i)
        all.push_back(std::make_unique<Particle>(Particle{Vector3(static_cast<float>(i % 97), 1, 0), Vector3(1, 2, 3), 0.1f, {255, 200, 100, 255}}));
    for (auto _ : state) {
        std::vector<float> vertices;
        for (auto& p : all) {
            p->velocity *= 1.0f - Dt;
            p->position += Dt * p->velocity;
            p->radius *= 1.0f - Dt;
            for (int corner = 0; corner < 3; ++corner) {
                vertices.insert(vertices.end(), {p->position.x, p->position.y, p->position.z, p->radius});
                float packed;
                std::memcpy(&packed, p->color, 4);
                vertices.insert(vertices.end(), {static_cast<float>(corner), packed});
            }
        }
        benchmark::DoNotOptimize(vertices.data());
    }
}

const bool registered = [] {
    const int full = Parvo::TriangleParticleRenderer::MaxParticles;
    Bench::Register("particles", "update", "ours", {full}, UpdateOurs, Repeats);
    Bench::Register("particles", "update", "memcpy", {full}, UpdateMemcpy, Repeats);
    Bench::Register("particles", "update", "naive", {full}, UpdateNaive, Repeats);
    Bench::Register("particles", "update", "inline", {full}, UpdateInline, Repeats);
    return true;
}();

}  // namespace
