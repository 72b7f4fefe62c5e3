/*
 * Plays a whole session of the service framework without the game: it builds the service objects,
 * starts them, runs a number of simulated levels and prints a summary. Time comes from a virtual
 * clock and the level lengths and results from the seeded random generator. The order matters:
 * clock, seed and audio output are set before the objects exist, the objects are linked before
 * ManualStart, and the summary is gathered before the world is reset. A stop signal ends the
 * session early, but the summary is still printed.
 */
#include "app/ServicesCommand.h"

#include <charconv>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/StopSignal.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Paths.h"
#include "engine/sdk/LocalAnalyticsSdk.h"
#include "game/AbTests.h"
#include "game/SaveData.h"
#include "parvo/hypercasual/AdService.h"
#include "parvo/hypercasual/AnalyticsSdkWrapper.h"
#include "parvo/hypercasual/AttributionWrapper.h"
#include "parvo/hypercasual/IAnalyticsSdkWrapper.h"
#include "parvo/hypercasual/SoundManager.h"
#include "parvo/hypercasual/SystemService.h"

namespace {

using Parvo::HyperCasual::SystemService;

// The whole text has to be a number, so "5x" and an empty text are refused, as is a value below
// the least one allowed.
std::optional<long> ParseCount(const std::string& text, long least) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least) return std::nullopt;
    return value;
}

// Frames until `done` or `limitSeconds` of virtual time.
bool RunUntil(const std::function<bool()>& done, double limitSeconds) {
    // Sixty frames count as one second, so a limit of 30 gives at most 1800 frames. The condition
    // is tested before each frame and once more after the last, so a result that arrives in the
    // final frame still counts. A stop request returns false at once.
    for (long frame = 0; frame < static_cast<long>(limitSeconds * 60.0); ++frame) {
        if (done()) return true;
        if (StopSignal::Requested()) return false;
        Engine::Application::RunFrame();
    }
    return done();
}

}  // namespace

int ServicesCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    long levels = 5;
    // Without --seed the session draws as a new install would; the summary tells the seed.
    long seed = static_cast<long>(Engine::Random::EntropySeed() % 1'000'000'000);
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Points at the variable that the option sets, so both options share the parsing below;
        // null means that neither option matched.
        long* target = nullptr;
        std::optional<CommandLine::OptionValue> option;
        if ((option = CommandLine::ReadOption(args, i, "--levels"))) target = &levels;
        else if ((option = CommandLine::ReadOption(args, i, "--seed"))) target = &seed;
        if (!target) {
            err << "starcut services: unknown argument " << args[i] << "\n";
            return CommandLine::ExitUsage;
        }
        const std::optional<long> value = option->missing ? std::nullopt : ParseCount(option->value, 0);
        if (!value) {
            err << "starcut services: " << (target == &levels ? "--levels" : "--seed")
                << " needs a whole number of at least 0\n";
            return CommandLine::ExitUsage;
        }
        *target = *value;
    }

    // The session runs on the virtual clock; sound goes to the silent clocked output.
    Engine::Application::SetClock(std::make_unique<Engine::VirtualClock>());
    // Seeded before the level loop draws its lengths and results, so that a given seed sets the
    // generator to the same starting point each time.
    Engine::Random::InitState(static_cast<std::uint64_t>(seed));
    Engine::Audio::Open(Engine::Audio::Output::Clocked);
    // Asked before the service starts and before progress is saved, so it describes the data
    // folder as the session found it.
    const bool firstOpen = !Engine::PlayerPrefs::HasKey(SystemService::saveDataKey);

    // The start scene: sound manager, ad service, system service.
    auto* root = Engine::GameObject::Create("SystemService");
    auto* sound = Engine::GameObject::Create("SoundManager", root)->AddComponent<Parvo::HyperCasual::SoundManager>();
    auto* ads = Engine::GameObject::Create("AdService", root)->AddComponent<Parvo::HyperCasual::AdService>();
    auto* attribution =
        Engine::GameObject::Create("AttributionWrapper", root)->AddComponent<Parvo::HyperCasual::AttributionWrapper>();
    auto* service = root->AddComponent<SystemService>();
    service->soundManager = sound;
    service->adService = ads;
    service->attributionWrapper = attribution;
    // The session keeps the analytics SDK, to report the lines its file did not take.
    std::shared_ptr<Engine::Sdk::LocalAnalyticsSdk> analyticsSdk;
    // The factory stores the SDK in the local variable it captured by reference. The variable
    // stays null if the factory is not called, which is why the summary tests it before asking for
    // unwritten lines.
    service->GetLinks().createAnalyticsSdk = [&analyticsSdk](bool isDummy) {
        analyticsSdk = std::make_shared<Engine::Sdk::LocalAnalyticsSdk>();
        return Parvo::HyperCasual::AnalyticsSdkWrapper::Create(isDummy, analyticsSdk);
    };

    // The game's start: groups, progress.
    AbTests abTests;
    // The entries go in with the start, and the assigned groups are read back from the service
    // afterwards; the interstitial interval used in the loop comes from them.
    service->ManualStart(abTests.CreateEntries());
    abTests.FetchAssigned(service->GetAbTestValueList());
    SaveData progress = service->LoadUserData<SaveData>();
    // Running out of time is no failure: the session goes on, and the summary reports
    // analyticsReady as false.
    const bool analyticsReady = RunUntil([service] {
        return service->AnalyticsSdk() && !service->AnalyticsSdk()->Initializing();
    }, 30.0);

    long clears = 0, failures = 0, interstitials = 0;
    long played = 0;
    for (; played < levels && !StopSignal::Requested(); ++played) {
        service->OnLevelStart(true, false);
        // Each level lasts between 20 and 45 virtual seconds, which is 1200 to 2700 frames.
        Engine::Application::Run(static_cast<long>(Engine::Random::Range(20.0f, 45.0f) * 60.0f));
        // About seven levels in ten count as cleared.
        const bool cleared = Engine::Random::Value() < 0.7f;
        if (cleared) {
            service->OnLevelEnd(true);
            ++clears;
        } else {
            service->OnLevelFail(true);
            ++failures;
        }
        const auto routine = service->StartCoroutine(service->CoTryShowInterstitial(abTests.AdInterval(), std::nullopt));
        // Waits for the routine to finish, for at most 120 virtual seconds or 7200 frames, before
        // the next level starts. A stop request cuts the wait short, but this level is still saved
        // and counted before the loop ends.
        RunUntil([&routine] { return !routine.Running(); }, 120.0);
        interstitials += service->LastInterstitialShown();
        // A failed level leaves the index where it is, so the next round stands for another try;
        // progress is saved in both cases.
        if (cleared) progress.IncrementLevelIndex();
        service->SaveUserData(progress);
    }
    Engine::Application::Run(60);  // lets the last events leave

    nlohmann::ordered_json summary;
    summary["firstOpen"] = firstOpen;
    summary["seed"] = seed;
    summary["levels"] = played;
    summary["clears"] = clears;
    summary["failures"] = failures;
    summary["interstitialsShown"] = interstitials;
    summary["storeReviewRequested"] = service->GetSaveData().reviewRequested;
    summary["levelIndex"] = progress.LevelIndex();
    summary["abTests"] = *service->GetSaveData().testGroupValues;
    // The order of the operands matters: analyticsReady is true only if the SDK pointer was found
    // to be set, so the call behind it is not reached on a null pointer.
    summary["analyticsReady"] = analyticsReady && service->AnalyticsSdk()->Ready();
    summary["eventsQueued"] = service->GetAnalytics()->QueuedCount();
    summary["analyticsLinesUnwritten"] = analyticsSdk ? analyticsSdk->UnwrittenLines() : 0;
    summary["analyticsFile"] = Engine::Paths::AnalyticsFile().string();
    summary["prefsFile"] = Engine::Paths::PrefsFile().string();
    out << summary.dump(2) << "\n";

    // Comes after the summary, which still reads from the service object.
    Engine::World::Reset();
    Engine::Audio::Close();
    // Fewer levels than asked for means that a stop signal ended the loop, and the exit code says
    // so although a summary was printed.
    if (played < levels) {
        err << "starcut services: stopped after " << played << " of " << levels << " levels\n";
        return CommandLine::ExitProblems;
    }
    return CommandLine::ExitOk;
}
