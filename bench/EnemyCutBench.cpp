// A blade cut of a part of the shipped walker as the game does it inside a physics step: the
// model cut, both halves' engine meshes, both convex hulls rebuilt, the part's subtree copied
// into the flying piece, masses split and impulses given. The peer is the bare Model::Cut of the
// same part's model by the same plane, so the ratio is what the game adds around the mesh cut.
// Sizes are the walker's parts: 0 hips, 1 head, 2 upper leg (with the lower leg below it),
// 3 lower leg, 4 upper arm (with the lower arm), 5 lower arm.
//
// The frame scenario steps a level of walkers (size = their number) frame by frame, two physics
// steps a frame, and cuts a part inside the first step of every 30th frame as a blade hit does.
// "ours" times the frames with a cut, its peer "neighbours" the same level's frames without one;
// the counter spike_ms is the most a cut frame took above the median of the eight frames around
// it, worst_cut_frame_ms the slowest cut frame.

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "Compare.h"
#include "RagdollPeer.h"
#include "engine/EngineReset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "game/Bullet.h"
#include "game/Enemy.h"
#include "game/EnemyPart.h"
#include "game/GameComponents.h"
#include "game/Level.h"
#include "parvo/mesh/Model.h"

namespace {

const std::vector<int> Parts = {0, 1, 2, 3, 4, 5};

// A fresh engine with a floor (`floorSize` m square around `floorCentre`), a level object and the
// walker and blade templates.
class WalkerWorld {
public:
    WalkerWorld(const Engine::Vector3& floorCentre, float floorSize) {
        Engine::ResetEngine();
        Engine::Random::InitState(1);
        RegisterGameComponents();
        Engine::Resources::SetRoots({STARCUT_GENERATED_ASSETS, STARCUT_SOURCE_ASSETS});
        auto* floor = Engine::GameObject::Create("Floor");
        floor->GetTransform().SetPosition(floorCentre + Engine::Vector3(0, -0.5f, 0));
        floor->GetTransform().SetLocalScale(Engine::Vector3(floorSize, 1, floorSize));
        floor->AddComponent<Engine::BoxCollider>();
        levelObject = Engine::GameObject::Create("Level");
        level = levelObject->AddComponent<Level>();
        walker = Engine::Resources::Load<Engine::Template>("Enemies/Walker");
        blades = Engine::Resources::Load<Engine::Template>("Bullets/Shuriken_0");
    }
    ~WalkerWorld() {
        Engine::World::Reset();
        Engine::ResetEngine();
    }

protected:
    Player::Settings playerSettings;
    Engine::GameObject* levelObject = nullptr;
    Level* level = nullptr;
    std::shared_ptr<const Engine::Template> walker, blades;
};

// A started walker on a floor and a blade whose plane crosses the chosen part slightly off level.
class CutScene : public WalkerWorld {
public:
    explicit CutScene(int partIndex) : WalkerWorld(Engine::Vector3(0.0f), 20.0f) {
        if (!walker || !blades) return;
        enemy = walker->Instantiate(levelObject)->GetComponent<Enemy>();
        level->ManualStart(nullptr, playerSettings, nullptr, {}, nullptr);
        Engine::Physics::Simulate(1.0f / 120.0f);
        const std::array<Engine::Ref<EnemyPart>*, 6> slots = {&enemy->hips, &enemy->head, &enemy->upperLegL,
                                                              &enemy->lowerLegL, &enemy->upperArmL, &enemy->lowerArmL};
        part = slots[static_cast<std::size_t>(partIndex)]->Get();
        blade = blades->Instantiate(nullptr)->GetComponent<Bullet>();
        blade->GetTransform().SetPosition(part->WorldCenterOfMass() + Engine::Vector3(0, 0.02f, 0));
        blade->GetTransform().SetRotation(Engine::Math::AngleAxis(12.0f, Engine::Vector3(0, 0, 1)));
    }
    bool Ready() const { return part && blade; }

    // The blade's plane in the part's mesh space, for the peer.
    Parvo::Plane LocalPlane() const {
        const BulletBase::Plane world = blade->GetPlane();
        const Engine::Transform& mesh = part->meshFilter->GetTransform();
        const Engine::Vector3 n = Engine::Math::Normalize(glm::transpose(glm::mat3(mesh.LocalToWorldMatrix())) * world.normal);
        const Engine::Vector3 p = mesh.InverseTransformPoint(-world.distance * world.normal);
        return {n, -glm::dot(n, p)};
    }

    Enemy* enemy = nullptr;
    EnemyPart* part = nullptr;
    Bullet* blade = nullptr;
};

void Ours(benchmark::State& state, int partIndex) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            CutScene scene(partIndex);
            if (!scene.Ready()) {
                state.SkipWithError("no walker or blade template");
                break;
            }
            state.ResumeTiming();
            IEnemyPart* piece = nullptr;
            scene.part->Damage(*scene.blade, 1e6f, piece);
            // The hulls are built when the world next looks at the bodies: inside the cut's step.
            benchmark::DoNotOptimize(dynamic_cast<EnemyPart*>(piece)->WorldCenterOfMass());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

void Peer(benchmark::State& state, int partIndex) {
    CutScene scene(partIndex);
    if (!scene.Ready()) {
        state.SkipWithError("no walker or blade template");
        return;
    }
    const Parvo::Model& model = *scene.part->Model();
    const Parvo::Plane plane = scene.LocalPlane();
    for (auto _ : state) {
        Parvo::Model front(model.Name() + "_f"), back(model.Name() + "_b");
        model.Cut(front, back, plane, 0.0f, 0, scene.part->cutFaceUv, 0.0f);
        benchmark::DoNotOptimize(front.FaceCount() + back.FaceCount());
    }
}

constexpr float Step = 1.0f / 120.0f;
constexpr int CutEvery = 30;   // frames
constexpr int Neighbours = 4;  // frames on each side of a cut frame

// Walkers on a floor, started by their level and settled; frames as the game steps them.
class FrameScene : public WalkerWorld {
public:
    explicit FrameScene(int walkers) : WalkerWorld(Engine::Vector3(10, 0, 10), 200.0f) {
        if (!walker || !blades) return;
        for (int i = 0; i < walkers; ++i) {
            Engine::GameObject* object = walker->Instantiate(levelObject);
            object->GetTransform().SetPosition(Bench::Spot(i));
            enemies.push_back(object->GetComponent<Enemy>());
        }
        level->ManualStart(nullptr, playerSettings, nullptr, {.landDetectorVersion = 8, .controlVersion = 17}, nullptr);
        for (int i = 0; i < 60; ++i) Frame(false);
    }
    bool Ready() const { return blades && !enemies.empty(); }
    int Cuts() const { return cuts; }

    // Two physics steps; with `cut`, the next part in turn is cut in the first of them, after the
    // enemies' control and before the simulation, as a blade's hit lands inside the step.
    void Frame(bool cut) {
        for (int step = 0; step < 2; ++step) {
            for (IEnemy* enemy : level->Enemies()) enemy->ManualFixedUpdate(Step, PlayerHead, false);
            if (cut && step == 0) CutNext();
            Engine::Physics::Simulate(Step);
        }
        for (IEnemy* enemy : level->Enemies()) enemy->ManualUpdate(2.0f * Step);
        Engine::World::FreeDestroyed();
    }
    // A blade for the next cut, made before its frame as the player throws it earlier.
    void ArmBlade() {
        blade = blades->Instantiate(nullptr)->GetComponent<Bullet>();
        blade->GetTransform().SetPosition(Engine::Vector3(0, -100, 0));
    }

private:
    void CutNext() {
        for (int tries = 0; tries < 40; ++tries, ++turn) {
            Enemy& enemy = *enemies[static_cast<std::size_t>(turn) % enemies.size()];
            const auto slots = enemy.Slots();
            EnemyPart* part = slots[static_cast<std::size_t>(turn / enemies.size() * 3 + 1) % slots.size()]->Get();
            if (!part) continue;
            ++turn;
            blade->GetTransform().SetPosition(part->WorldCenterOfMass());
            blade->GetTransform().SetRotation(part->Rotation() * Engine::Math::AngleAxis(12.0f, Engine::Vector3(0, 0, 1)));
            IEnemyPart* piece = nullptr;
            part->Damage(*blade, 1e6f, piece);
            part->PostDamage(1.0f, DamageType::Cut);
            if (piece) {
                ++cuts;
                part->CutByImpaled();
                piece->CutByImpaled();
            }
            break;
        }
        blade->GetTransform().SetPosition(Engine::Vector3(0, -100, 0));
        Engine::Destroy(&blade->Owner());
    }

    const Engine::Vector3 PlayerHead{9.0f, 1.8f, 120.0f};
    std::vector<Enemy*> enemies;
    Bullet* blade = nullptr;
    int turn = 0;
    int cuts = 0;
};

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double TimedFrame(FrameScene& scene, bool cut) {
    const auto start = std::chrono::steady_clock::now();
    scene.Frame(cut);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One iteration per cut: the frames between cuts run untimed (each clocked for the neighbours'
// median), the cut frame is the timed one.
void FrameOurs(benchmark::State& state, int walkers) {
    FrameScene scene(walkers);
    if (!scene.Ready()) {
        state.SkipWithError("no walker or blade template");
        return;
    }
    double spike = 0.0, worst = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<double> around;
        for (int i = 0; i < CutEvery - Neighbours - 1; ++i) scene.Frame(false);
        for (int i = 0; i < Neighbours; ++i) around.push_back(TimedFrame(scene, false));
        scene.ArmBlade();
        state.ResumeTiming();
        const double cut = TimedFrame(scene, true);
        state.PauseTiming();
        for (int i = 0; i < Neighbours; ++i) around.push_back(TimedFrame(scene, false));
        spike = std::max(spike, cut - Median(around));
        worst = std::max(worst, cut);
        state.ResumeTiming();
    }
    state.counters["spike_ms"] = spike * 1e3;
    state.counters["worst_cut_frame_ms"] = worst * 1e3;
    state.counters["cuts"] = scene.Cuts();
}

// The same frames without cuts, every one timed: the frame the cut frames stand out from.
void FrameNeighbours(benchmark::State& state, int walkers) {
    FrameScene scene(walkers);
    if (!scene.Ready()) {
        state.SkipWithError("no walker or blade template");
        return;
    }
    for (auto _ : state) scene.Frame(false);
}

const bool registered = [] {
    // Every timed cut needs a fresh walker, built outside the timing.
    Bench::Register("game", "enemy_part_cut", "ours", Parts, Ours, 5, 200);
    Bench::Register("game", "enemy_part_cut", "model_cut", Parts, Peer, 5);
    // One run of twelve cuts; its counters keep the worst of them.
    Bench::Register("game", "enemy_cut_frame", "ours", {5, 10}, FrameOurs, 1, 12);
    Bench::Register("game", "enemy_cut_frame", "neighbours", {5, 10}, FrameNeighbours, 1, 360);
    return true;
}();

}  // namespace
