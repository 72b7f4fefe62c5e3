#pragma once
// The game scene started for real: the shipped scene, player and blade templates, with level
// tables and levels from tests/data/game, on the virtual 60 Hz clock with silent sound and a
// scratch data folder. FixtureEnemy stands in for an enemy: a required target that stays alive
// until a test kills it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PointerEvents.h"
#include "engine/sdk/ScratchDataDir.h"
#include "game/IEnemy.h"
#include "game/Main.h"
#include "parvo/hypercasual/SoundManager.h"

class FixtureEnemy : public Engine::Component, public IEnemy {
public:
    bool optional = false;
    float radius = 0.5f;
    template <class Archive> void Fields(Archive& ar) {
        ar("optional", optional);
        ar("radius", radius);
    }

    bool alive = true;
    int fixedSteps = 0;
    bool lastSeen = false;

    Engine::Vector3 Position() const override { return GetTransform().Position(); }
    float ApproxRadius() const override { return radius; }
    bool Active() const override { return Owner().ActiveInHierarchy(); }
    bool Alive() const override { return alive; }
    bool Optional() const override { return optional; }
    bool InView() const override { return true; }
    bool ZoomedOnLast() const override { return false; }
    Engine::Vector3 CenterBodyPosition() const override { return Position(); }
    bool HasLeg() const override { return true; }
    void ManualStart(Level&, const Engine::MaterialSet*) override {}
    void InitializeEnabledOnDeath() override {}
    void ManualFixedUpdate(float, const Engine::Vector3&, bool last) override {
        ++fixedSteps;
        lastSeen = last;
    }
    void ManualUpdate(float) override {}
    void OnKillPlayer() override {}
    void CollectPartPoints(std::vector<Engine::Vector3>& points) const override { points.push_back(Position()); }
};

class GameTest : public EngineTest {
protected:
    struct Seen {
        Main::LevelOutcome outcome;
        long frame = 0;
    };

    void SetUp() override {
        EngineTest::SetUp();
        static const bool registered = Engine::ComponentRegistry::Register<FixtureEnemy>("FixtureEnemy");
        (void)registered;
        Engine::Resources::SetRoots({std::string(STARCUT_TEST_DATA) + "/game", STARCUT_GENERATED_ASSETS,
                                     STARCUT_SOURCE_ASSETS});
        Engine::PlayerPrefs::Open(Engine::Paths::PrefsFile());
        Engine::Audio::Open(Engine::Audio::Output::Clocked);
    }
    void TearDown() override {
        Engine::World::Reset();  // the sources go before the output closes
        Engine::Audio::Close();
        EngineTest::TearDown();
    }

    // The game scene, to start on the next frame with this table and level.
    Main* StartGame(const std::string& table, std::optional<int> level = std::nullopt) {
        const auto scene = Engine::Resources::Load<Engine::Template>("Scenes/Game");
        EXPECT_TRUE(scene);
        if (!scene) return nullptr;
        main = scene->Instantiate(nullptr)->GetComponentInChildren<Main>();
        main->OverrideStart(table, level);
        main->onLevelOutcome = [this](const Main::LevelOutcome& outcome) { seen.push_back({outcome, frame}); };
        return main;
    }
    void Frame() {
        Engine::Application::RunFrame();
        ++frame;
    }
    // Whether a sound-effect channel of the game's sound manager plays this clip now.
    static bool Sounding(const std::string& clip) {
        auto* sound = Main::Sound();
        for (int i = 0; sound && i < sound->SeChannelCount(); ++i)
            if (sound->SeChannel(i).ClipName() == clip) return true;
        return false;
    }
    // Frames until `count` levels have ended (or maxFrames have run).
    void RunUntilOutcomes(std::size_t count, long maxFrames = 60 * 60) {
        for (long i = 0; i < maxFrames && seen.size() < count; ++i) Frame();
        ASSERT_GE(seen.size(), count) << "the level loop did not get that far";
    }

    ScratchDataDir dataDir;
    Main* main = nullptr;
    std::vector<Seen> seen;
    long frame = 0;
};
