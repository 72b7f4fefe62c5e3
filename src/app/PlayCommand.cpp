/*
 * Plays the game scene frame by frame and prints a JSON line for each level outcome and one for
 * the whole run. Input comes from a replay, the autoplay bot or a person at the window. The
 * starting state is settled in a fixed order: options, then the replay's values over them, then
 * the saved record, and only then the clock, random seed and scene. During the loop, Main reports
 * outcomes through a callback whose counters decide when the run ends. The summary and hash are
 * taken before the world is reset.
 */
#include "app/PlayCommand.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/AutoplayBot.h"
#include "app/CommandLine.h"
#include "app/PlayView.h"
#include "app/ReplayFile.h"
#include "app/RoundToDecimals.h"
#include "app/StopSignal.h"
#include "app/WorldHash.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/PointerEvents.h"
#include "game/Main.h"
#include "parvo/hypercasual/SystemService.h"

namespace {

constexpr const char* ScenePath = "Scenes/Game";

// Holds the parsed command line; a replay later overwrites the fields that define the run's start.
// An unset level or table is handed to Main as unset.
struct Options {
    std::optional<int> level;
    std::optional<std::string> table;
    long levels = 3;
    long seed = 1;
    double maxSeconds = 60.0;
    bool autoplay = false;
    std::optional<std::string> record, replay;
    PlayViewOptions view;
};

template <class T>
std::optional<T> ParseNumber(const std::string& text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12x", "+5", an empty text and a value too large for T
    // all give nullopt.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// False (with a line on err) when an argument is unknown or its value does not fit.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::ostream& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--autoplay") {
            options.autoplay = true;
            continue;
        }
        std::optional<CommandLine::OptionValue> option;
        // Returns false so that a branch can report the fault and leave ParseOptions in one
        // statement.
        const auto fail = [&err](const std::string& name, const std::string& expected) {
            err << "starcut play: " << name << " needs " << expected << "\n";
            return false;
        };
        // Each branch assigns option and tests it, so the first name that matches wins and option
        // holds that value inside the branch. ReadOption also moves i past a separate value.
        if ((option = CommandLine::ReadOption(args, i, "--level"))) {
            const auto value = option->missing ? std::nullopt : ParseNumber<int>(option->value);
            if (!value || *value < 0) return fail("--level", "a whole number of at least 0");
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
            // from_chars accepts "inf" and "nan" as doubles, so being finite is tested apart from
            // being above 0.
            if (!value || !std::isfinite(*value) || *value <= 0.0) return fail("--max-seconds", "a number above 0");
            options.maxSeconds = *value;
        } else if ((option = CommandLine::ReadOption(args, i, "--record"))) {
            if (option->missing || option->value.empty()) return fail("--record", "a file name");
            options.record = option->value;
        } else if ((option = CommandLine::ReadOption(args, i, "--replay"))) {
            if (option->missing || option->value.empty()) return fail("--replay", "a file name");
            options.replay = option->value;
        } else if (const auto read = options.view.Read(args, i, err)) {
            // An empty result means the argument is not a view option and falls through to the
            // unknown case; a false one means that it is, but cannot be used.
            if (!*read) return false;
        } else {
            err << "starcut play: unknown argument " << args[i] << "\n";
            return false;
        }
    }
    // Checked after the loop, because a combination can only be judged once all the options are
    // known.
    return options.view.CheckCombination(err);
}

const char* ResultName(Main::LevelOutcome::Result result, bool timedOut) {
    switch (result) {
        case Main::LevelOutcome::Result::Cleared: return "cleared";
        case Main::LevelOutcome::Result::Failed: return "failed";
        // The timeout flag changes only a Moved result. A level that is cleared before the
        // requested move takes effect still counts as "cleared".
        case Main::LevelOutcome::Result::Moved: return timedOut ? "timeout" : "moved";
        case Main::LevelOutcome::Result::Skipped: return "skipped";
    }
    // Reached only by a value outside the enumeration.
    return "skipped";
}

}  // namespace

// Looks for --replay without judging the other arguments. A --replay at the end of the line with
// no value does not count.
bool PlayCommand::Replays(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i)
        if (const auto option = CommandLine::ReadOption(args, i, "--replay"); option && !option->missing) return true;
    return false;
}

int PlayCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    if (!ParseOptions(args, options, err)) return CommandLine::ExitUsage;
    // A recording that cannot be written is said before the run, not after it.
    if (options.record && !std::ofstream(*options.record, std::ios::app)) {
        // The test opens the file for appending, so an existing recording keeps its content until
        // the real write after the run.
        err << "starcut play: cannot write " << *options.record << "\n";
        return CommandLine::ExitProblems;
    }
    std::optional<ReplayFile> replay;
    if (options.replay) {
        std::string error;
        replay = ReplayFile::Read(*options.replay, error);
        if (!replay) {
            err << "starcut play: replay " << error << "\n";
            return CommandLine::ExitProblems;
        }
        // The recorded run's start, whatever the command line says.
        options.seed = replay->seed;
        options.table = replay->table;
        options.level = replay->level;
        options.levels = replay->levels;
        options.maxSeconds = replay->maxSeconds;
        // The replay supplies the recorded events, so the bot must not add its own.
        options.autoplay = false;
    }
    // The saved record the run starts from decides its level, table, ads and hints as much as the
    // seed does: a recording keeps it, and a replay starts from it.
    using Parvo::HyperCasual::SystemService;
    // A replay that holds no starting record leaves the present one in place. One that says there
    // was none deletes the key, so the run starts without a record as the recorded run did.
    if (replay && replay->startRecorded) {
        if (replay->savedRecord) Engine::PlayerPrefs::SetString(SystemService::saveDataKey, *replay->savedRecord);
        else Engine::PlayerPrefs::DeleteKey(SystemService::saveDataKey);
    }
    // Built after the replay's values and saved record are in place, so it describes the start
    // this run really has, and before the game can save over that record. Events and the frame
    // count are filled in later.
    ReplayFile recording{.seed = options.seed, .table = options.table, .level = options.level,
                         .levels = options.levels, .maxSeconds = options.maxSeconds, .startRecorded = true,
                         .savedRecord = Engine::PlayerPrefs::HasKey(SystemService::saveDataKey)
                                            ? std::optional(Engine::PlayerPrefs::GetString(SystemService::saveDataKey))
                                            : std::nullopt,
                         .events = {}, .frames = 0};
    AutoplayBot bot;
    // Index of the next event to feed in. It only moves forward, so the replay's events must be in
    // frame order.
    std::size_t nextReplayed = 0;
    // Empty while the run matches its replay; the first frame that sets it is the last one played.
    std::string divergence;

    // The window comes before the game scene, so its events lead the frame.
    bool viewFailed = false;
    const auto view = PlayView::Open(options.view, err, viewFailed);
    // A null view with viewFailed unset is not an error here: the run goes on without a window.
    // Nothing needs cleaning up yet.
    if (viewFailed) return CommandLine::ExitProblems;
    // A person at the window plays in real time; everything else runs on the virtual clock.
    const bool interactive = view && options.view.Interactive();
    if (interactive) Engine::Application::SetClock(std::make_unique<Engine::RealClock>());
    else Engine::Application::SetClock(std::make_unique<Engine::VirtualClock>());
    // Seeded before the scene is instantiated, so random numbers drawn during its start also
    // follow the seed.
    Engine::Random::InitState(static_cast<std::uint64_t>(options.seed));
    Engine::Audio::Open(Engine::Audio::Output::Clocked);
    Engine::PointerEvents::Clear();

    // Called on both ways out from here on, the missing Main and the normal end, so that nothing
    // of this run stays in the shared engine state.
    const auto cleanUp = [] {
        Engine::World::Reset();
        Engine::Physics::Reset();
        Engine::Audio::Close();
    };
    const auto scene = Engine::Resources::Load<Engine::Template>(ScenePath);
    // Each step passes null on to the next, so the one test of main covers a scene that did not
    // load as well as one without a Main. The message then tells the cases apart.
    Engine::GameObject* root = scene ? scene->Instantiate(nullptr) : nullptr;
    Main* main = root ? root->GetComponentInChildren<Main>() : nullptr;
    if (!main) {
        err << "starcut play: the game scene " << ScenePath
            << (scene                                 ? " has no Main"
                : Engine::Resources::Exists(ScenePath) ? " does not read (see the log)"
                                                       : " is missing")
            << "\n";
        cleanUp();
        return CommandLine::ExitProblems;
    }
    // Has to come before the first frame, in which the game starts.
    main->OverrideStart(options.table, options.level);

    long played = 0;
    // The keys must be the texts ResultName returns: another text would add a null entry, and
    // reading that as a number throws. The ordered type keeps this order in the summary.
    nlohmann::ordered_json counts = {{"cleared", 0}, {"failed", 0}, {"timeout", 0}, {"moved", 0}, {"skipped", 0}};
    long throws = 0;
    bool timeoutRequested = false;
    // Used only for comparison and never dereferenced, so it may outlast the level it points to.
    const Level* timedOutLevel = nullptr;
    // Captures the counters by reference, so they must live as long as Main can report. Every
    // outcome adds to played, failed and skipped ones included.
    main->onLevelOutcome = [&](const Main::LevelOutcome& outcome) {
        const char* result = ResultName(outcome.result, timeoutRequested);
        // Cleared by whatever outcome comes next, so one request marks no more than one level as a
        // timeout.
        timeoutRequested = false;
        counts[result] = counts[result].get<long>() + 1;
        throws += outcome.throws;
        ++played;
        nlohmann::ordered_json line;
        line["level"] = outcome.index;
        line["template"] = outcome.templatePath;
        line["result"] = result;
        line["seconds"] = RoundToDecimals(outcome.seconds, 3);
        line["throws"] = outcome.throws;
        line["hits"] = {{"cut", outcome.cuts}, {"impale", outcome.impales}, {"deflect", outcome.deflects}};
        out << line.dump() << "\n";
    };

    // Frames until the levels are played; a level that runs past its time limit is left for
    // the next one, as the next-level button would.
    // Counted in double: a huge --max-seconds or --levels must not wrap the limit around.
    const double frameBudget = (options.maxSeconds + 30.0) * 60.0 * static_cast<double>(options.levels);
    // The defaults of 60 seconds and 3 levels give (60 + 30) * 60 * 3 = 16200 frames. Converting a
    // double that does not fit in a long is undefined, so a larger budget becomes the greatest
    // long instead.
    const long frameLimit = frameBudget < 9.0e18 ? static_cast<long>(frameBudget) : std::numeric_limits<long>::max();
    long frames = 0;
    const auto running = [&] {
        // A divergence or a stop signal ends the run in every mode, so they are tested before the
        // limits of any one mode.
        if (!divergence.empty() || StopSignal::Requested()) return false;
        // With a person at the window, the run goes on even when no level can be played, until the
        // window is closed.
        if (main->NothingPlayable() && !interactive) return false;
        const std::optional<long> pictureFrames = options.view.FrameLimit();
        if (pictureFrames && frames >= *pictureFrames) return false;
        // An interactive run has no level or frame limit of its own beyond the picture limit
        // above.
        if (interactive) return !Engine::Application::QuitRequested();
        if (options.view.screenshot && view) return true;  // headless, the level count ends the run
        return played < options.levels && frames < frameLimit;
    };
    for (; running(); ++frames) {
        // Pointer events go in before the frame, as the platform's would.
        std::vector<Engine::PointerEvent> events;
        if (replay) {
            // Takes all the events recorded for this frame. An event with a frame lower than the
            // current one would never match and would hold back those behind it.
            for (; nextReplayed < replay->events.size() && replay->events[nextReplayed].frame == frames; ++nextReplayed) {
                // The step count is compared before the frame runs, the same moment at which
                // recording stores it. On a mismatch the event is still pushed and the frame
                // finished; running() then ends the loop.
                if (replay->events[nextReplayed].step != main->PhysicsStepCount())
                    divergence = "the recorded event at frame " + std::to_string(frames) + " came at physics step " +
                                 std::to_string(replay->events[nextReplayed].step) + ", this run is at step " +
                                 std::to_string(main->PhysicsStepCount());
                events.push_back(replay->events[nextReplayed].event);
            }
        } else if (options.autoplay && main->Started()) {
            events = bot.NextFrame(*main);
        }
        for (const Engine::PointerEvent& event : events) {
            Engine::PointerEvents::Push(event);
            if (options.record) recording.events.push_back({frames, main->PhysicsStepCount(), event});
        }
        Engine::Application::RunFrame();
        // A game that has not started after the first frame is given up. The break skips the
        // increment, so frames stays 0.
        if (frames == 0 && !main->Started()) break;
        if (options.view.show) options.view.show->Update(*main);
        const Level* level = main->CurrentLevel();
        // The level that ran out stays current until the next pass replaces it: it is moved on once.
        if (!interactive && level && level != timedOutLevel && !level->End() && !timeoutRequested &&
            level->PlayTime() > options.maxSeconds) {
            // Set before the move is requested, so that the outcome is named "timeout" even if it
            // is reported during the call. A level at exactly maxSeconds plays on; the limit has
            // to be passed.
            timeoutRequested = true;
            timedOutLevel = level;
            main->RequestLevelMove(1);
        }
    }
    // A run without a person must have played its levels, whatever their results; an interactive
    // one only has to have started.
    bool completed = (played >= options.levels || (interactive && main->Started())) && divergence.empty();
    // A window that could not open leaves nothing to picture; play went on headless.
    if (options.view.screenshot && !view) {
        err << "starcut play: no window, so no screenshot " << *options.view.screenshot << "\n";
        completed = false;
    }
    if (options.view.screenshot && view)
        completed = main->Started() && (!options.view.FrameLimit() || frames == *options.view.FrameLimit()) &&
                    PlayView::WriteScreenshot(*view, *options.view.screenshot, out, err);
    // Closing the window keeps what the player reached: the framework record is written now.
    if (interactive)
        if (auto* service = Engine::World::FindAnyObjectOfType<Parvo::HyperCasual::SystemService>()) service->Save();
    if (!divergence.empty()) err << "starcut play: replay diverged: " << divergence << "\n";
    if (options.record) {
        // The recording is written even when the run stopped early or diverged, with the number of
        // frames that were really finished.
        recording.frames = frames;
        std::string error;
        if (!recording.Write(*options.record, error)) {
            err << "starcut play: " << error << "\n";
            completed = false;
        }
    }

    nlohmann::ordered_json summary;
    summary["levels"] = played;
    for (const auto& [name, count] : counts.items()) summary[name] = count;
    summary["throws"] = throws;
    summary["levelIndex"] = main->GetSaveData().levelIndex;
    // Counted at 60 frames to the second, whichever clock was used: 90 frames give 1.5.
    summary["seconds"] = RoundToDecimals(frames / 60.0, 3);
    // The hash covers the world as it stands, so it has to be taken before cleanUp resets it.
    summary["hash"] = WorldHash::ComputeText();
    out << summary.dump() << "\n";
    // A divergence has its own message above. Otherwise the first reason that holds is given, with
    // the signal ahead of the rest.
    if (!completed && divergence.empty())
        err << "starcut play: "
            << (StopSignal::Requested()  ? "stopped by a signal after " + std::to_string(frames) + " frames"
                : main->NothingPlayable() ? std::string("no level of the level table can be played (see the log)")
                : main->Started()         ? "stopped after " + std::to_string(frames) + " frames"
                                        : std::string("the game did not start (see the log)"))
            << "\n";
    // Main belongs to the world, so this comes after its last use in the summary and the message.
    cleanUp();
    return completed ? CommandLine::ExitOk : CommandLine::ExitProblems;
}
