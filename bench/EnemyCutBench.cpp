// A blade cut of a part of the shipped walker as the game does it inside a physics step: the
// model cut, both halves' engine meshes, both convex hulls rebuilt, the part's subtree copied
// into the flying piece, masses split and impulses given. The peer is the bare Model::Cut of the
// same part's model by the same plane, so the ratio is what the game adds around the mesh cut.
// Sizes are the walker's parts: 0 hips, 1 head, 2 upper leg (with the lower leg below it),
// 3 lower leg, 4 upper arm (with the lower arm), 5 lower arm.

#include <array>
#include <string>

#include "Compare.h"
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

// A started walker on a floor and a blade whose plane crosses the chosen part slightly off level.
class CutScene {
public:
    explicit CutScene(int partIndex) {
        Engine::ResetEngine();
        Engine::Random::InitState(1);
        RegisterGameComponents();
        Engine::Resources::SetRoots({STARCUT_GENERATED_ASSETS, STARCUT_SOURCE_ASSETS});
        auto* floor = Engine::GameObject::Create("Floor");
        floor->GetTransform().SetPosition(Engine::Vector3(0, -0.5f, 0));
        floor->GetTransform().SetLocalScale(Engine::Vector3(20, 1, 20));
        floor->AddComponent<Engine::BoxCollider>();
        auto* levelObject = Engine::GameObject::Create("Level");
        Level* level = levelObject->AddComponent<Level>();
        const auto walker = Engine::Resources::Load<Engine::Template>("Enemies/Walker");
        const auto blades = Engine::Resources::Load<Engine::Template>("Bullets/Shuriken_0");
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
    ~CutScene() {
        Engine::World::Reset();
        Engine::ResetEngine();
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

    Player::Settings playerSettings;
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

const bool registered = [] {
    // Every timed cut needs a fresh walker, built outside the timing.
    Bench::Register("game", "enemy_part_cut", "ours", Parts, Ours, 5, 200);
    Bench::Register("game", "enemy_part_cut", "model_cut", Parts, Peer, 5);
    return true;
}();

}  // namespace
