// The renderer's CPU cost of one frame: 300 mesh renderers (each with a mesh of its own, as enemy
// parts have), one shadowed light with two cascades and a full particle load (21 845 particles,
// re-uploaded every frame as in play), drawn offscreen through Mesa (SDL's offscreen driver when
// no display is there).
//
// Mesa's software rasteriser would run the vertex and fragment work on this CPU too, which a GPU
// does elsewhere; so the context runs on Mesa's no-op driver (GALLIUM_NOOP=1: every GL call is
// validated and its data copied as by a real driver, nothing is drawn). Set GALLIUM_NOOP=0 to
// time the software rasteriser as well. The picture is small (64 × 114, 256-texel shadow maps).
//
// Peers in the same run: the same frame with nothing in the world (clear, empty shadow maps, the
// grading pass: the fixed cost), and the bare walk over the scene that finds every renderer with
// its mesh and world matrix (the least any draw list can cost).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Compare.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GameView.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderPipelineSettings.h"
#include "game/ParticleRenderer.h"

namespace {

using Engine::Vector3;

constexpr int Repeats = 5;
constexpr int PictureWidth = 64, PictureHeight = 114;

// One offscreen GL context for the whole run (opening one per benchmark would time the driver),
// kept until the process ends.
Engine::GameView* View() {
    static Engine::GameView* const view = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("GALLIUM_NOOP", "1", 0);
        std::string error;
        auto v = Engine::GameView::Open({.width = PictureWidth, .height = PictureHeight, .hidden = true}, error);
        if (!v) std::fprintf(stderr, "render benchmarks skipped: %s\n", error.c_str());
        return v.release();
    }();
    return view;
}

struct Scene {
    ParticleRenderer* particles = nullptr;

    explicit Scene(int renderers) {
        Engine::World::Reset();
        auto pipeline = std::make_shared<Engine::RenderPipelineSettings>(256);
        pipeline->SetShadowCascadeCount(2);
        pipeline->SetShadowDistance(60.0f);
        Engine::Graphics::SetActivePipeline(pipeline);
        Engine::Screen::SetResolution(PictureWidth, PictureHeight, false);

        auto* camera = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
        camera->GetTransform().SetPosition({0, 8, -20});
        camera->GetTransform().SetRotation(Engine::Math::LookRotation(Vector3(0, -8, 20)));
        Engine::Camera::SetMain(camera);
        auto* light = Engine::GameObject::Create("Sun")->AddComponent<Engine::Light>();
        light->GetTransform().SetRotation(Engine::Math::LookRotation({-0.4f, -1.0f, 0.5f}));

        const char* shapes[] = {"Cube", "Sphere", "Capsule", "Plane"};
        std::vector<std::shared_ptr<Engine::Material>> materials;
        for (int m = 0; m < 6; ++m) {
            materials.push_back(std::make_shared<Engine::Material>("M" + std::to_string(m)));
            materials.back()->SetColor(Engine::Material::MainColor, {0.2f + 0.1f * m, 0.5f, 0.8f - 0.1f * m, 1});
        }
        for (int i = 0; i < renderers; ++i) {
            Engine::GameObject* o = Engine::GameObject::Create("Part" + std::to_string(i));
            o->GetTransform().SetPosition({static_cast<float>(i % 20) * 1.5f - 15.0f, 0.5f + static_cast<float>(i / 100), static_cast<float>(i / 20 % 5) * 3.0f});
            o->GetTransform().SetLocalScale({0.6f, 0.6f, 0.6f});
            o->AddComponent<Engine::MeshFilter>()->SetSharedMesh(std::make_shared<Engine::Mesh>(*Engine::PrimitiveMeshes::Get(shapes[i % 4])));
            o->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(materials[static_cast<std::size_t>(i) % materials.size()]);
        }
        if (renderers == 0) return;

        Engine::GameObject* p = Engine::GameObject::Create("Particles");
        particles = p->AddComponent<ParticleRenderer>();
        particles->camera = camera;
        particles->meshFilter = p->AddComponent<Engine::MeshFilter>();
        particles->renderer = p->AddComponent<Engine::MeshRenderer>();
        ParticleRenderer::Settings settings;
        settings.particleCount = Parvo::TriangleParticleRenderer::MaxParticles;
        particles->ManualStart(settings);
        for (int i = 0; i < settings.particleCount; ++i)
            particles->Emit(Vector3(static_cast<float>(i % 97) * 0.2f - 10.0f, 1.0f, static_cast<float>(i % 89) * 0.1f),
                            Vector3(0.1f, 0.2f, 0.3f), {255, 200, 100, 255}, 0.05f);
    }
    ~Scene() {
        Engine::World::Reset();
        Engine::Graphics::Reset();
        Engine::Screen::Reset();
    }
};

// Frames until every mesh is on the GPU, so that the timed frames are steady ones.
void Warm(Engine::GameView& view) {
    for (int i = 0; i < 3; ++i) view.RenderFrame();
}

// The frame as the game draws it; the particle simulation (its own benchmark) runs untimed
// before it, so each frame uploads the particle mesh anew.
void Frame(benchmark::State& state, int renderers, int drawn) {
    Engine::GameView* view = View();
    if (!view) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Scene scene(drawn);
    Warm(*view);
    for (auto _ : state) {
        if (scene.particles) {
            state.PauseTiming();
            scene.particles->ManualUpdate(1.0f / 60.0f, nullptr);
            state.ResumeTiming();
        }
        view->RenderFrame();
    }
    state.counters["drawCalls"] = view->Renderer().LastFrame().drawCalls;
    state.counters["uploads"] = view->Renderer().LastFrame().meshUploads;
    (void)renderers;
}

void FrameOurs(benchmark::State& state, int renderers) { Frame(state, renderers, renderers); }
void FrameEmpty(benchmark::State& state, int renderers) { Frame(state, renderers, 0); }

// Finding every renderer with its mesh and world matrix, as a draw list must.
void DrawListWalk(benchmark::State& state, int renderers) {
    Scene scene(renderers);
    std::vector<Engine::MeshRenderer*> found;
    for (auto _ : state) {
        float sum = 0.0f;
        for (std::size_t r = 0; r < Engine::World::GameScene().RootCount(); ++r) {
            Engine::World::GameScene().GetRoot(r)->GetComponentsInChildren(found);
            for (const Engine::MeshRenderer* m : found) {
                const auto* filter = m->Owner().GetComponent<Engine::MeshFilter>();
                if (m->Enabled() && filter && filter->SharedMesh()) sum += m->GetTransform().LocalToWorldMatrix()[3][0];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

const bool registered = [] {
    Bench::Register("render", "frame", "ours", {300}, FrameOurs, Repeats);
    Bench::Register("render", "frame", "empty", {300}, FrameEmpty, Repeats);
    Bench::Register("render", "frame", "walk", {300}, DrawListWalk, Repeats);
    return true;
}();

}  // namespace
