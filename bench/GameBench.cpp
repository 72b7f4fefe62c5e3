// The whole game step with walking enemies: the shipped game scene plays a level of N walkers
// (the game controller, level, player, enemies with their PID control, physics), one 60 Hz frame
// (two physics steps of 1/120 s) per iteration, against the same scene stepped directly on
// Bullet: a copy of every body, collision object and joint of the game's physics world once the
// level has settled (see GameWorldPeer.h), two steps per iteration with the least control that
// keeps the figures up and walking. Both are timed in CPU seconds of the whole process, so the
// game's particle job on its worker thread counts, and waiting for it on a busy machine does not.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stdlib.h>
#include <time.h>

#include "Compare.h"
#include "GameWorldPeer.h"
#include "engine/EngineReset.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Paths.h"
#include "game/IEnemy.h"
#include "game/Main.h"

namespace {

constexpr int Repeats = 5;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Runs `frame` once per iteration, each timed in the process's CPU seconds.
template <class Frame>
void TimeFrames(benchmark::State& state, Frame&& frame) {
    for (auto _ : state) {
        const double start = ProcessCpuSeconds();
        frame();
        state.SetIterationTime(ProcessCpuSeconds() - start);
    }
}
const std::vector<int> Sizes = {1, 5, 10, 20};
// Far enough that no walker reaches the player while a repeat runs.
const Engine::Vector3 PlayerSpot(9.0f, 0.0f, 120.0f);

std::string LevelName(int walkers) { return "Walkers_" + std::to_string(walkers); }

// A scratch asset folder with one level per size and a table naming them, plus a data folder.
class BenchAssets {
public:
    BenchAssets() {
        std::string pattern = (std::filesystem::temp_directory_path() / "starcut-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) root = pattern;
        nlohmann::ordered_json table = {{"rootPath", "Bench"}, {"levelNames", nlohmann::json::array()},
                                        {"landDetectorVersion", 8}, {"controlVersion", 17},
                                        {"fixShockRecoveryBug", true}, {"headIsLethal", true},
                                        {"failureVersion", 8}, {"targetingVersion", 12}};
        for (const int walkers : Sizes) {
            table["levelNames"].push_back(LevelName(walkers));
            Write("Levels/Bench/" + LevelName(walkers) + ".json", Level(walkers).dump(1));
        }
        Write("LevelTables/Bench.json", table.dump(1));
        std::filesystem::create_directories(root / "data");
    }
    ~BenchAssets() {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    const std::filesystem::path& Root() const { return root; }

private:
    static nlohmann::ordered_json Position(const Engine::Vector3& p) { return {p.x, p.y, p.z}; }

    static nlohmann::ordered_json Level(int walkers) {
        nlohmann::ordered_json children = nlohmann::json::array();
        children.push_back({{"name", "Ground"},
                            {"transform", {{"position", {10, -0.5, 60}}, {"scale", {400, 1, 400}}}},
                            {"components", {{{"type", "BoxCollider"}, {"friction", 0.8}}}}});
        children.push_back({{"template", "Players/Player"}, {"name", "Player"},
                            {"transform", {{"position", Position(PlayerSpot)}, {"euler", {0, 180, 0}}}}});
        for (int i = 0; i < walkers; ++i)
            children.push_back({{"template", "Enemies/Walker"}, {"name", "Walker_" + std::to_string(i)},
                                {"transform", {{"position", Position(Bench::Spot(i))}}}});
        return {{"name", LevelName(walkers)}, {"components", {{{"type", "Level"}}}}, {"children", children}};
    }
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }

    std::filesystem::path root;
};

const BenchAssets& Assets() {
    static const BenchAssets assets;
    return assets;
}

// The shipped game scene on the virtual clock, started on the level of `walkers` walkers.
class GameScene {
public:
    explicit GameScene(int walkers) {
        Engine::ResetEngine();
        Engine::Log::SetStderrMinimum(Engine::LogType::Warning);
        Engine::Paths::SetDataDirOverride(Assets().Root() / "data");
        Engine::Resources::SetRoots({Assets().Root().string(), STARCUT_GENERATED_ASSETS, STARCUT_SOURCE_ASSETS});
        Engine::PlayerPrefs::Open(Engine::Paths::PrefsFile());
        Engine::Application::SetClock(std::make_unique<Engine::VirtualClock>());
        Engine::Random::InitState(1);
        Engine::Audio::Open(Engine::Audio::Output::Clocked);
        const auto scene = Engine::Resources::Load<Engine::Template>("Scenes/Game");
        main = scene ? scene->Instantiate(nullptr)->GetComponentInChildren<Main>() : nullptr;
        if (!main) return;
        int index = 0;
        while (Sizes[index] != walkers) ++index;
        main->OverrideStart("Bench", index);
        for (int frame = 0; frame < 600 && !Walking(walkers); ++frame) Engine::Application::RunFrame();
    }
    ~GameScene() {
        Engine::World::Reset();
        Engine::Audio::Close();
        Engine::ResetEngine();
        Engine::Log::SetStderrMinimum(Engine::LogType::Warning);
        Engine::Paths::SetDataDirOverride({});
    }

    // The level is up with every walker alive and the figures have settled on the ground.
    bool Walking(int walkers) {
        const Level* level = main->CurrentLevel();
        if (!level || static_cast<int>(level->Enemies().size()) != walkers) return false;
        return ++settledFrames > 60;
    }
    int AliveWalkers() const {
        const Level* level = main ? main->CurrentLevel() : nullptr;
        int alive = 0;
        if (level)
            for (const IEnemy* enemy : level->Enemies()) alive += enemy->Alive() ? 1 : 0;
        return alive;
    }
    float MeanHipsHeight() const {
        const Level* level = main ? main->CurrentLevel() : nullptr;
        float sum = 0.0f;
        if (!level || level->Enemies().empty()) return 0.0f;
        for (const IEnemy* enemy : level->Enemies()) sum += enemy->CenterBodyPosition().y;
        return sum / level->Enemies().size();
    }
    bool Ready(int walkers) const {
        return main && main->CurrentLevel() && static_cast<int>(main->CurrentLevel()->Enemies().size()) == walkers;
    }
    void Frame() { Engine::Application::RunFrame(); }
    std::int64_t PhysicsSteps() const { return main ? main->PhysicsStepCount() : 0; }

private:
    Main* main = nullptr;
    int settledFrames = 0;
};

// What both sides step, as counters beside the times.
void CountScene(benchmark::State& state, int bodies, int joints, double stepsPerFrame) {
    state.counters["bodies"] = bodies;
    state.counters["joints"] = joints;
    state.counters["steps"] = stepsPerFrame;
}

void Ours(benchmark::State& state, int walkers) {
    GameScene scene(walkers);
    if (!scene.Ready(walkers)) {
        state.SkipWithError("the game scene did not start the level with its walkers");
        return;
    }
    state.SetLabel("game frame: Main, level, player, enemies, engine layer, 2 Bullet steps");
    const std::int64_t stepsBefore = scene.PhysicsSteps();
    TimeFrames(state, [&] { scene.Frame(); });
    const btMultiBodyDynamicsWorld& physics = Engine::PhysicsWorld::Get().Bullet();
    CountScene(state, physics.getNumCollisionObjects(), physics.getNumConstraints(),
               static_cast<double>(scene.PhysicsSteps() - stepsBefore) / static_cast<double>(state.iterations()));
    state.counters["alive"] = scene.AliveWalkers();
    state.counters["hips_y"] = scene.MeanHipsHeight();
}

void Peer(benchmark::State& state, int walkers) {
    GameScene scene(walkers);
    if (!scene.Ready(walkers)) {
        state.SkipWithError("the game scene did not start the level with its walkers");
        return;
    }
    Bench::GameWorldPeer peer(Engine::PhysicsWorld::Get().Bullet(), PlayerSpot + Engine::Vector3(0.0f, 1.8f, 0.0f));
    if (peer.Incomplete()) {
        state.SkipWithError("the game's physics world holds something the peer cannot copy");
        return;
    }
    state.SetLabel("the game's bodies and joints copied onto raw Bullet, PD control, 2 steps");
    TimeFrames(state, [&] {
        peer.Step();
        peer.Step();
    });
    CountScene(state, static_cast<int>(peer.Objects()), peer.Joints(), 2.0);
    state.counters["hips_y"] = peer.HipsHeight();
}

const bool registered = [] {
    Bench::Register("game", "walkers", "ours", Sizes, Ours, Repeats, 0, true);
    Bench::Register("game", "walkers", "bullet", Sizes, Peer, Repeats, 0, true);
    return true;
}();

}  // namespace
