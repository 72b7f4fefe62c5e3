#include "app/PlayCommand.h"

#include <charconv>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/WorldHash.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PointerEvents.h"
#include "game/Main.h"

namespace {

constexpr const char* ScenePath = "Scenes/Game";

struct Options {
    std::optional<int> level;
    std::optional<std::string> table;
    long levels = 3;
    long seed = 1;
    double maxSeconds = 60.0;
};

template <class T>
std::optional<T> ParseNumber(const std::string& text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// False (with a line on err) when an argument is unknown or its value does not fit.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::ostream& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--headless") continue;  // the only mode until there is a window
        std::optional<CommandLine::OptionValue> option;
        const auto fail = [&err](const std::string& name, const std::string& expected) {
            err << "starcut play: " << name << " needs " << expected << "\n";
            return false;
        };
        if ((option = CommandLine::ReadOption(args, i, "--level"))) {
            const auto value = option->missing ? std::nullopt : ParseNumber<int>(option->value);
            if (!value) return fail("--level", "a whole number");
            options.level = *value;
        } else if ((option = CommandLine::ReadOption(args, i, "--table"))) {
            if (option->missing || option->value.empty()) return fail("--table", "a table name");
            options.table = option->value;
        } else if ((option = CommandLine::ReadOption(args, i, "--levels"))) {
            const auto value = option->missing ? std::nullopt : ParseNumber<long>(option->value);
            if (!value || *value < 1) return fail("--levels", "a whole number of at least 1");
            options.levels = *value;
        } else if ((option = CommandLine::ReadOption(args, i, "--seed"))) {
            const auto value = option->missing ? std::nullopt : ParseNumber<long>(option->value);
            if (!value || *value < 0) return fail("--seed", "a whole number of at least 0");
            options.seed = *value;
        } else if ((option = CommandLine::ReadOption(args, i, "--max-seconds"))) {
            const auto value = option->missing ? std::nullopt : ParseNumber<double>(option->value);
            if (!value || !std::isfinite(*value) || *value <= 0.0) return fail("--max-seconds", "a number above 0");
            options.maxSeconds = *value;
        } else {
            err << "starcut play: unknown argument " << args[i] << "\n";
            return false;
        }
    }
    return true;
}

const char* ResultName(Main::LevelOutcome::Result result, bool timedOut) {
    switch (result) {
        case Main::LevelOutcome::Result::Cleared: return "cleared";
        case Main::LevelOutcome::Result::Failed: return "failed";
        case Main::LevelOutcome::Result::Moved: return timedOut ? "timeout" : "moved";
        case Main::LevelOutcome::Result::Skipped: return "skipped";
    }
    return "skipped";
}

double Round(double value, double step) { return std::round(value / step) * step; }

}  // namespace

int PlayCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    if (!ParseOptions(args, options, err)) return CommandLine::ExitUsage;

    Engine::Application::SetClock(std::make_unique<Engine::VirtualClock>());
    Engine::Random::InitState(static_cast<std::uint64_t>(options.seed));
    Engine::Audio::Open(Engine::Audio::Output::Clocked);
    Engine::PointerEvents::Clear();

    const auto cleanUp = [] {
        Engine::World::Reset();
        Engine::Physics::Reset();
        Engine::Audio::Close();
    };
    const auto scene = Engine::Resources::Load<Engine::Template>(ScenePath);
    Engine::GameObject* root = scene ? scene->Instantiate(nullptr) : nullptr;
    Main* main = root ? root->GetComponentInChildren<Main>() : nullptr;
    if (!main) {
        err << "starcut play: the game scene " << ScenePath << (scene ? " has no Main" : " is missing") << "\n";
        cleanUp();
        return CommandLine::ExitProblems;
    }
    main->OverrideStart(options.table, options.level);

    long played = 0;
    nlohmann::ordered_json counts = {{"cleared", 0}, {"failed", 0}, {"timeout", 0}, {"moved", 0}, {"skipped", 0}};
    long throws = 0;
    bool timeoutRequested = false;
    main->onLevelOutcome = [&](const Main::LevelOutcome& outcome) {
        const char* result = ResultName(outcome.result, timeoutRequested);
        timeoutRequested = false;
        counts[result] = counts[result].get<long>() + 1;
        throws += outcome.throws;
        ++played;
        nlohmann::ordered_json line;
        line["level"] = outcome.index;
        line["template"] = outcome.templatePath;
        line["result"] = result;
        line["seconds"] = Round(outcome.seconds, 0.001);
        line["throws"] = outcome.throws;
        line["hits"] = {{"cut", outcome.cuts}, {"impale", outcome.impales}, {"deflect", outcome.deflects}};
        out << line.dump() << "\n";
    };

    // Frames until the levels are played; a level that runs past its time limit is left for
    // the next one, as the next-level button would.
    const long frameLimit = static_cast<long>((options.maxSeconds + 30.0) * 60.0) * options.levels;
    long frames = 0;
    for (; played < options.levels && frames < frameLimit; ++frames) {
        Engine::Application::RunFrame();
        if (frames == 0 && !main->Started()) break;
        const Level* level = main->CurrentLevel();
        if (level && !level->End() && !timeoutRequested && level->PlayTime() > options.maxSeconds) {
            timeoutRequested = true;
            main->RequestLevelMove(1);
        }
    }
    const bool completed = played >= options.levels;

    nlohmann::ordered_json summary;
    summary["levels"] = played;
    for (const auto& [name, count] : counts.items()) summary[name] = count;
    summary["throws"] = throws;
    summary["levelIndex"] = main->GetSaveData().levelIndex;
    summary["seconds"] = Round(frames / 60.0, 0.001);
    summary["hash"] = WorldHash::ComputeText();
    out << summary.dump() << "\n";
    if (!completed)
        err << "starcut play: " << (main->Started() ? "stopped after " + std::to_string(frames) + " frames"
                                                     : std::string("the game did not start (see the log)"))
            << "\n";
    cleanUp();
    return completed ? CommandLine::ExitOk : CommandLine::ExitProblems;
}
