#pragma once
// Enemies in a bare physics world: a floor, a level object with chosen switches, and the fixture
// figure of tests/data/game/Enemies (ten capsule parts jointed under the hips, 12 kg, 1.95 m),
// stepped at the game's 1/120 s physics step without a game controller.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/Bullet.h"
#include "game/Enemy.h"
#include "game/EnemyPart.h"
#include "game/GameComponents.h"
#include "game/Level.h"
#include "game/Unbreakable.h"

class EnemyWorldTest : public EngineTest {
protected:
    static constexpr float Step = 1.0f / 120.0f;

    void SetUp() override {
        EngineTest::SetUp();
        RegisterGameComponents();
        Engine::Resources::SetRoots({std::string(STARCUT_TEST_DATA) + "/game", STARCUT_SOURCE_ASSETS});
        floor = Engine::GameObject::Create("Floor");
        floor->GetTransform().SetPosition(Engine::Vector3(0, -0.5f, 0));
        floor->GetTransform().SetLocalScale(Engine::Vector3(40, 1, 40));
        floor->AddComponent<Engine::BoxCollider>();
        levelObject = Engine::GameObject::Create("Level");
        level = levelObject->AddComponent<Level>();
    }

    // The fixture figure (or `templatePath`) under the level at `position`, not yet started.
    Enemy* AddEnemy(const Engine::Vector3& position = Engine::Vector3(0.0f),
                    const std::string& templatePath = "Enemies/Fixture") {
        const auto source = Engine::Resources::Load<Engine::Template>(templatePath);
        EXPECT_TRUE(source) << templatePath;
        if (!source) return nullptr;
        Engine::GameObject* object = source->Instantiate(levelObject);
        object->GetTransform().SetPosition(position);
        return object->GetComponent<Enemy>();
    }
    // Starts the level (and so its enemies) with these switches.
    void StartLevel(const LevelSettings& settings = {}) {
        level->ManualStart(nullptr, playerSettings, nullptr, settings, nullptr);
    }
    // Physics steps with every enemy and obstacle stepped first, as the level does.
    void StepPhysics(int steps, const Engine::Vector3& playerHead = Engine::Vector3(0, 1.8f, -10)) {
        for (int i = 0; i < steps; ++i) {
            for (IEnemy* enemy : level->Enemies()) enemy->ManualFixedUpdate(Step, playerHead, false);
            for (Unbreakable* obstacle : level->Unbreakables()) obstacle->ManualFixedUpdate(Step);
            Engine::Physics::Simulate(Step);
        }
    }
    // A shipped blade, not thrown, whose cutting plane passes through `point` with this normal.
    static Bullet* Blade(const Engine::Vector3& point, const Engine::Vector3& normal = Engine::Vector3(0, 1, 0)) {
        const auto source = Engine::Resources::Load<Engine::Template>("Bullets/Shuriken_0");
        EXPECT_TRUE(source);
        Bullet* blade = source->Instantiate(nullptr)->GetComponent<Bullet>();
        blade->GetTransform().SetPosition(point);
        blade->GetTransform().SetRotation(Engine::Math::FromToRotation(Engine::Vector3(0, 1, 0), glm::normalize(normal)));
        return blade;
    }
    // Holds the figure in place: its hips stop being simulated.
    static void Pin(Enemy& enemy) { enemy.hips->rBody->SetKinematic(true); }

    Player::Settings playerSettings;
    Engine::GameObject* floor = nullptr;
    Engine::GameObject* levelObject = nullptr;
    Level* level = nullptr;
};
