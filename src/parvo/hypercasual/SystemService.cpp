/*
 * Ties the saved record, the SDKs, sound, ads and resolution adaptation together for the game.
 * ManualStart() must run first: it creates analytics, reads the record, hooks the listeners and
 * launches CoStart(), which finishes the SDK start-up over later frames. OnFrameStep() then steps
 * the services and advances the play, level and interstitial timers. The level hooks and
 * CoTryShowInterstitial() read those timers and reset their own. Changes to saveData stay in
 * memory until Save() writes the whole record to PlayerPrefs.
 */
#include "parvo/hypercasual/SystemService.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include <fmt/chrono.h>

#include "engine/core/Application.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/platform/Display.h"
#include "engine/platform/LowMemory.h"
#include "engine/platform/Screen.h"
#include "engine/sdk/LocalAnalyticsSdk.h"
#include "parvo/hypercasual/AdKeys.h"
#include "parvo/hypercasual/AnalyticsSdkWrapper.h"
#include "parvo/hypercasual/ResolutionAdaptation.h"
#include "parvo/hypercasual/StoreReview.h"
#include "parvo/hypercasual/Vibrator.h"

namespace Parvo::HyperCasual {

SystemService::SaveData::SaveData(float renderDpi, bool shadowCascadeEnabled) {
    // The member renderDpi is still 0 here, so Verify() fills it from the parameter of the same
    // name.
    Verify(renderDpi);
    this->shadowCascadeEnabled = shadowCascadeEnabled;
}

// Zero means "not set" for both fields. Any other value is kept, so calling this again changes
// nothing.
void SystemService::SaveData::Verify(float defaultRenderDpi) {
    if (msaa == 0) msaa = 1;
    if (renderDpi == 0.0f) renderDpi = defaultRenderDpi;
}

SystemService::SystemService() { SetHooks(Engine::Hook::FrameStep); }

SystemService::~SystemService() { Unsubscribe(); }

void SystemService::OnDestroy() { Unsubscribe(); }

// The listeners capture `this` and must be gone before the object is. Both OnDestroy() and the
// destructor call this; zeroing the handles makes the second call harmless.
void SystemService::Unsubscribe() {
    if (logListener) Engine::Log::RemoveListener(logListener);
    logListener = 0;
    if (lowMemoryListener) Engine::LowMemory::RemoveListener(lowMemoryListener);
    lowMemoryListener = 0;
}

// ---- start-up --------------------------------------------------------------------------------

void SystemService::ManualStart(std::vector<std::shared_ptr<const AbTestEntry>> abTestEntries,
                                std::function<void()> onTestGroupAssign) {
    // One reading of the key set serves attribution and ads alike.
    adKeys = Parvo::AdKeys::Instantiate();
    if (attributionWrapper) attributionWrapper->ManualStart(adKeys);
    lastSetAbTestEntries = std::move(abTestEntries);
    // The callback captures a copy of the wrapper reference rather than `this`, so it does not
    // depend on the service object.
    analytics = std::make_shared<Analytics>(
        [wrapper = attributionWrapper](double revenue, const std::string& network, const std::string& unit,
                                       const std::string& placement) {
            if (wrapper) wrapper->SendAdRevenueEvent(revenue, network, unit, placement);
        });

    // Frame rate: the display's refresh rate, rounded; a rate that is not finite leaves the
    // platform default.
    const double rounded = Engine::Display::CurrentRefreshRate().Value() + 0.5;
    // Adding 0.5 and truncating rounds to the nearest integer: 59.94 becomes 60.44 and then 60.
    // The upper limit matters because casting a double that does not fit an int is undefined.
    Engine::Application::SetTargetFrameRate(std::isfinite(rounded) && rounded < INT_MAX ? static_cast<int>(rounded) : INT_MIN);
    Engine::Log::Info(fmt::format("SystemService.ManualStart: refreshRate={}", Engine::Application::TargetFrameRate()));

    physicalWidth = Engine::Screen::Width();
    physicalHeight = Engine::Screen::Height();
    physicalDpi = Engine::Screen::Dpi();

    // The adaptation works on the record in place, so it reads whatever ReadSaveData puts there.
    if (!resolutionSettings.urpAssets.empty()) {
        resolution = std::make_unique<ResolutionAdaptation>(resolutionSettings, saveData, [this] { Save(); });
        resolution->SetPhysical(physicalWidth, physicalHeight, physicalDpi);
    } else {
        // Drops an adaptation left from an earlier ManualStart(), so Resolution() returns null.
        resolution.reset();
        Engine::Log::Info("SystemService.ManualStart: no render pipeline settings; the resolution stays as it is");
    }

    // Needs analytics to exist already, since a first open queues an event, and must come before
    // the stored resolution is applied below.
    ReadSaveData();

    if (resolution) {
        const float applied = resolution->ApplyResolution(saveData.renderDpi, saveData.msaa, saveData.shadowCascadeEnabled);
        // The adaptation may settle on another dpi than the stored one. The record takes over the
        // value really applied, and is written only when it differs.
        if (applied != saveData.renderDpi) {
            saveData.renderDpi = applied;
            Save();
        }
    }

    // Groups are drawn once per record and kept from then on, so a later start with other entries
    // does not draw again. The callback runs after the groups have been saved.
    if (!saveData.testGroupAssigned) {
        InitializeAbTests(&*lastSetAbTestEntries);
        if (onTestGroupAssign) onTestGroupAssign();
    }

    // The handle check keeps a repeated ManualStart() from registering a second listener.
    if (!logListener)
        logListener = Engine::Log::AddListener(
            [this](const std::string& message, const std::string& stackTrace, Engine::LogType type) {
                OnLogReceived(message, stackTrace, type);
            });
    if (!lowMemoryListener) lowMemoryListener = Engine::LowMemory::AddListener([this] { OnLowMemory(); });

    SetEnableLevelMoveDebug(false);
    ConnectDebugTools();
    if (soundManager) soundManager->ManualStart();
    // From here OnFrameStep() does its work, even while CoStart() is still waiting for the ad
    // service. Everything that step uses without a null check, such as analytics, has to be set
    // before this line.
    started = true;
    StartCoroutine(CoStart());
}

// Tries sources in falling order of quality: the stored record if it reads without errors, the
// backup if that does, the readable members of the stored record, and finally a new record.
// Reading goes into a local record, so a failed attempt leaves saveData untouched.
void SystemService::ReadSaveData() {
    const std::string stored = Engine::PlayerPrefs::GetString(saveDataKey);
    if (!stored.empty()) {
        SaveData record;
        const RecordJson::ReadResult result = RecordJson::Read(stored, saveDataKey, record);
        if (result.parsed && result.errors.empty()) {
            saveData = std::move(record);
            saveData.Verify(resolutionSettings.defaultRenderDpi);
            return;
        }
        // Damaged: the last good record is the backup's; the damaged text is kept aside first,
        // since the next save replaces it.
        Engine::Log::Error(fmt::format("SystemService: the stored record {} ({}).",
                                       result.parsed ? "has a member that cannot be read" : "does not parse",
                                       result.errors.empty() ? std::string("unknown error") : result.errors.front()));
        KeepDamagedRecordAside();
        if (std::optional<SaveData> backup = ReadBackupRecord()) {
            Engine::Log::Warning("SystemService: using the record of the backup store.");
            saveData = std::move(*backup);
            saveData.Verify(resolutionSettings.defaultRenderDpi);
            return;
        }
        // The text parsed but some members did not read. Those keep their defaults, which still
        // saves the rest of the player's progress.
        if (result.parsed) {
            LogRecordErrors(saveDataKey, result.errors);
            saveData = std::move(record);
            saveData.Verify(resolutionSettings.defaultRenderDpi);
            return;
        }
        Engine::Log::Error("SystemService: no readable record in the backup either; starting as on first open.");
    }
    saveData = SaveData(resolutionSettings.defaultRenderDpi, false);
    FirstOpen();
}

// Stricter than the main read: a backup with even one unreadable member is refused, because the
// caller can still fall back on the partly read main record.
std::optional<SystemService::SaveData> SystemService::ReadBackupRecord() {
    const std::optional<std::string> stored = Engine::PlayerPrefs::BackupString(saveDataKey);
    if (!stored) return std::nullopt;
    SaveData record;
    const RecordJson::ReadResult result = RecordJson::Read(*stored, std::string(saveDataKey) + " (backup)", record);
    if (!result.parsed || !result.errors.empty()) return std::nullopt;
    return record;
}

void SystemService::KeepDamagedRecordAside() {
    if (const auto aside = Engine::PlayerPrefs::KeepAside(saveDataKey))
        Engine::Log::Error(fmt::format("SystemService: the damaged record is kept in {}.", aside->string()));
}

// Does not save by itself. A new record has testGroupAssigned false, so ManualStart() goes on to
// InitializeAbTests(), which writes it.
void SystemService::FirstOpen() {
    // Cut to whole seconds so that the seconds field is formatted without a fraction.
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    saveData.firstOpenTime = fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", now);
    const std::int64_t installTime = GetInstallTimestamp();
    analytics->AddEvent(std::optional<std::string>("pv_first_open"),
                        Analytics::Params({Analytics::Param("install_time", installTime)}));
}

// The order matters: isInChina is only known once the ad service has started, and it decides how
// the analytics SDK is created. adKeys must be set, as it is dereferenced at once.
Engine::Coroutine SystemService::CoStart() {
    const AdService::AdUnitIds keys = AdService::AdUnitIds::From(*adKeys);
    bool isInChina = false;
    if (adService) {
        adService->SetAudioOutputReset([this] {
            if (soundManager) soundManager->ResetAudioDevice();
        });
        // Awaited routines are named: GCC 12 mishandles temporaries with destructors inside co_await.
        Engine::Coroutine adStart = adService->CoStart(
            [this] {
                if (attributionWrapper) attributionWrapper->OnMediationSdkInitialized();
            },
            analytics, keys);
        co_await adStart;
        // adService is tested again because the reference may have become empty during the wait.
        isInChina = adService && adService->IsInChina();
    } else {
        Engine::Log::Error("SystemService: no AdService is set; advertisements stay off.");
    }

    CheckAttributionNewAttStatus();
    analyticsSdk = links.createAnalyticsSdk
                       ? links.createAnalyticsSdk(isInChina)
                       : AnalyticsSdkWrapper::Create(isInChina, std::make_shared<Engine::Sdk::LocalAnalyticsSdk>());
    analytics->SetAnalyticsSdk(analyticsSdk);

    std::vector<std::pair<std::string, std::string>> properties;
    // The position in the list becomes part of the property name, so the second value is sent as
    // test_group_1. Empty padding entries are sent as well.
    for (std::size_t i = 0; i < saveData.testGroupValues->size(); ++i)
        properties.emplace_back(fmt::format("test_group_{}", i), (*saveData.testGroupValues)[i]);
    analytics->SetUserProperty(std::move(properties));

    if (const auto text = Engine::Resources::LoadText("Parvo/buildVersion")) {
        std::string_view digits = text->Text();
        while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.front()))) digits.remove_prefix(1);
        while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.back()))) digits.remove_suffix(1);
        int value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole trimmed text must be a number that fits an int: " 42\n" gives 42, while "42b",
        // an empty text or an overflow gives 0.
        buildVersion = error == std::errc() && end == digits.data() + digits.size() && !digits.empty() ? value : 0;
    }
}

// ---- every frame -----------------------------------------------------------------------------

void SystemService::OnFrameStep() {
    if (!started) return;
    // The cap keeps one very long frame, such as the first after a pause, from adding all its time
    // to the timers.
    const float dt = std::min(Engine::Time::UnscaledDeltaTime(), Engine::Time::MaximumDeltaTime());
    if (soundManager) soundManager->ManualUpdate(dt);

    // Play time, level time and the interstitial timer all stand still while an ad plays.
    if (!AdPlaying()) {
        saveData.totalPlayTime += dt;
        const float threshold = resolutionSettings.resolutionUpdateTimeThreshold;
        // True in the one frame where levelTime crosses the threshold, so the rate is judged once
        // per level at this point. The average leaves out the current frame: 7.99 s over 480
        // frames gives about 16.6 ms.
        if (levelTime < threshold && threshold <= levelTime + dt && resolution && levelFrames > 0)
            resolution->TryChangeResolution(levelTime * 1000.0 / levelFrames, true, Engine::Display::CurrentRefreshRate().Value());
        levelTime += dt;
        interstitialTimer += dt;
        ++levelFrames;
    }

    if (adService) adService->ManualUpdate();
    analytics->TrySend();

    bool windowVisible = false;
    if (noConnectionWindow) {
        noConnectionWindow->ManualUpdate(dt);
        windowVisible = noConnectionWindow->Visible();
    }
    canvasEnabled = (adService && adService->AnyVisible()) || windowVisible || levelButtonsVisible || StepDebugTools();
    if (canvas) canvas->SetEnabled(canvasEnabled);

    TrySendAttribution();
}

// ---- level hooks -----------------------------------------------------------------------------

void SystemService::OnLevelStart(bool sendEvent, bool enableOpaqueTextureThisLevelOnly) {
    // The counters still describe the level before this one, so they must be judged before the
    // reset below. A level shorter than the threshold gives no judgement.
    if (levelTime >= resolutionSettings.resolutionUpdateTimeThreshold && levelFrames > 0 && resolution)
        resolution->TryChangeResolution(levelTime * 1000.0 / levelFrames, false, Engine::Display::CurrentRefreshRate().Value());
    levelTime = 0.0f;
    levelFrames = 0;
    if (sendEvent && analytics)
        analytics->AddEvent(Analytics::EventType::LevelStart,
                            Analytics::Params({Analytics::Param("total_play_time", saveData.totalPlayTime)}));
    // Also stores the play time that OnFrameStep() has been adding up in memory.
    Save();
    // Our renderer keeps no opaque-texture copy, so there is no option to switch.
    (void)enableOpaqueTextureThisLevelOnly;
}

void SystemService::SetShadowDistanceOverride(float value) {
    if (resolution) resolution->SetShadowDistanceOverride(value);
}

// Reads the level counters without resetting them; they run on until the next OnLevelStart().
// Times are in seconds here, so 30 s over 1800 frames is reported as about 0.0167, whereas the
// resolution adaptation is given milliseconds.
void SystemService::QueueLevelResult(bool sendEvent, Analytics::EventType type, std::optional<std::string> name) {
    if (!sendEvent || !analytics) return;
    // No frame counted yet: report 0 rather than a division by zero.
    const double avgFrameTime = levelFrames > 0 ? static_cast<double>(levelTime) / levelFrames : 0.0;
    analytics->AddEvent(type, std::move(name),
                        Analytics::Params({Analytics::Param("level_time", static_cast<double>(levelTime)),
                                           Analytics::Param("avg_frame_time", avgFrameTime),
                                           Analytics::Param("total_play_time", saveData.totalPlayTime)}));
}

// ---- interstitial and rewarded ---------------------------------------------------------------

Engine::Coroutine SystemService::CoTryShowInterstitial(float interval, std::optional<std::string> placement) {
    // Cleared first, so that every early return below reads as "no interstitial shown".
    lastInterstitialShown = false;

    if (noConnectionWindow) {
        Engine::Coroutine window = noConnectionWindow->CoTryShow();
        co_await window;
    }

    // With the default of 1200 this first holds after 20 minutes of play. The review takes the
    // place of the interstitial for this call, and interstitialTimer is left as it was.
    if (!saveData.reviewRequested && saveData.totalPlayTime >= reviewRequestTimeInSeconds) {
        Engine::Log::Info(fmt::format("StoreReview: {} >= {}", saveData.totalPlayTime, reviewRequestTimeInSeconds));
        Engine::Coroutine review = StoreReview::CoRequestReview();
        co_await review;
        if (analytics) analytics->AddEvent(std::optional<std::string>("pv_store_review"));
        // Set whatever the outcome, since CoRequestReview() does not report errors. If the app
        // ends during the wait, nothing has been stored and the request comes again.
        saveData.reviewRequested = true;
        Save();
        co_return;
    }

    if (interstitialTimer < interval || !adService) co_return;

    Engine::Coroutine show = CoWithGameSilenced(adService->CoShowInterstitial(placement.value_or(std::string())));
    co_await show;
    // The timer restarts only after an ad that was really shown. After a failed attempt the next
    // call may try again without waiting another interval.
    if (adService && adService->LastAdShown()) {
        interstitialTimer = 0.0f;
        lastInterstitialShown = true;
    }
}

Engine::Coroutine SystemService::CoShowRewarded() {
    if (!adService) co_return;
    Engine::Coroutine show = CoWithGameSilenced(adService->CoShowRewarded());
    co_await show;
}

// Wraps the ad routine; the caller checks afterwards whether an ad was shown.
Engine::Coroutine SystemService::CoWithGameSilenced(Engine::Coroutine show) {
    float masterVolume = 0.0f;
    if (soundManager) {
        soundManager->StopAllSe();
        // Must be read before the fade starts, or the fade back at the end would aim at a lowered
        // volume.
        masterVolume = soundManager->MasterVolume();
        soundManager->FadeMasterVolume(soundManager->SilenceThresholdDb(), 0.5f);
    }
    // The fade out is not awaited, so it runs on alongside the ad.
    co_await show;
    // The ad may have taken the audio device over: restart it, then fade the game back in.
    if (soundManager) {
        soundManager->ResetAudioDevice();
        soundManager->FadeMasterVolume(masterVolume, 0.5f);
    }
}

void SystemService::LoadRewarded() {
    if (adService) adService->LoadRewarded();
}

void SystemService::HideBanner() {
    if (adService) adService->HideBanner();
}

// ---- records ---------------------------------------------------------------------------------

void SystemService::Save() {
    // After ResetSaveData() the stored record must stay as it was reset until the app restarts.
    // Otherwise values still held by the running game would overwrite it.
    if (onceSaveDataReseted) {
        Engine::Log::Error("SaveData has been reseted. REBOOT APPLICATION. Save() is ignored.");
        return;
    }
    // A record that cannot be turned into JSON leaves the previously stored one in place.
    try {
        Engine::PlayerPrefs::SetString(saveDataKey, RecordJson::Write(saveData));
    } catch (const std::exception& e) {
        Engine::Log::Error(fmt::format("SystemService.Save: the record could not be written as JSON: {}", e.what()));
        return;
    }
    Engine::PlayerPrefs::Save();
}

void SystemService::ResetSaveData() {
    // Entries are remembered by ManualStart(), so a reset before that is refused.
    if (!lastSetAbTestEntries) {
        Engine::Log::Error("No AB TestEntries Set. ResetSaveData() is ignored.");
        return;
    }
    // Lifted for a moment, because InitializeAbTests() saves the new record through Save(), which
    // would otherwise refuse on a second reset.
    onceSaveDataReseted = false;
    saveData = SaveData(resolutionSettings.defaultRenderDpi, false);
    InitializeAbTests(&*lastSetAbTestEntries);
    Engine::Log::Warning("SaveData has been reseted. REBOOT APPLICATION.");
    onceSaveDataReseted = true;
}

// Removes only the stored text. The record in memory remains, and the next Save() writes it back.
void SystemService::DeleteSaveData() { Engine::PlayerPrefs::DeleteKey(saveDataKey); }

void SystemService::LogRecordErrors(const char* what, const std::vector<std::string>& errors) const {
    for (const std::string& error : errors)
        Engine::Log::Error(fmt::format("SystemService: {} has a member that cannot be read ({}); it keeps its default.",
                                       what, error));
}

// ---- A/B tests -------------------------------------------------------------------------------

AbTestValueList SystemService::GetAbTestValueList() const { return AbTestValueList(saveData.testGroupValues); }

// Marks the groups as assigned even when there are no entries, so the draw is not repeated at the
// next start.
void SystemService::InitializeAbTests(const std::vector<std::shared_ptr<const AbTestEntry>>* entries) {
    if (entries)
        for (const auto& entry : *entries) InitializeAbTest(entry.get());
    saveData.testGroupAssigned = true;
    Save();
}

void SystemService::InitializeAbTest(const AbTestEntry* entry) {
    if (!entry) return;
    if (entry->values.empty()) {
        Engine::Log::Error(fmt::format("SystemService.InitializeAbTest(): Entry has no value. index={} prefix={}",
                                       entry->index, entry->prefix));
        return;
    }
    if (!saveData.testGroupValues) saveData.testGroupValues = std::make_shared<std::vector<std::string>>();
    // Pads with empty strings up to the entry's index: index 2 on an empty list adds two and then
    // puts the value in slot 2. This works only while the list is no longer than the index, so
    // entries need to come in ascending order of index.
    auto& values = *saveData.testGroupValues;
    while (values.size() < static_cast<std::size_t>(std::max(entry->index, 0))) values.emplace_back();
    // A device without a vibrator gets a "_null" group and no draw, which keeps it apart from the
    // real groups while still filling the slot.
    if (entry->requiredFeature == AbTestEntry::RequiredFeature::Vibrator && !HasVibrator()) {
        values.push_back(entry->prefix + "_null");
        return;
    }
    // The upper bound must be exclusive, as the result is used directly as an index.
    const int drawn = Engine::Random::Range(0, static_cast<int>(entry->values.size()));
    values.push_back(entry->prefix + "_" + entry->values[static_cast<std::size_t>(drawn)]);
}

// ---- vibration, buttons, attribution ---------------------------------------------------------

void SystemService::SetEnableVibration(bool enabled) {
    // An unchanged setting returns early and spares a write of the whole record.
    if (saveData.vibrationEnabled == enabled) return;
    saveData.vibrationEnabled = enabled;
    Save();
}

// Tells whether the device can vibrate, regardless of the player's setting. Before `::` the name
// Vibrator means the class, since lookup there ignores the member function of the same name.
bool SystemService::HasVibrator() const { return Vibrator::Instance().Enabled(); }

void SystemService::VibrateWeak() {
    if (saveData.vibrationEnabled) Vibrator::Instance().VibrateWeak();
}

void SystemService::VibrateStrong() {
    if (saveData.vibrationEnabled) Vibrator::Instance().VibrateStrong();
}

void SystemService::ShowMediationDebugger() {
    if (adService) adService->ShowMediationDebugger();
}

void SystemService::ShowCreativeDebugger() {
    if (adService) adService->ShowCreativeDebugger();
}

// Asks for a review whatever the play time; the one-time bookkeeping is left alone.
void SystemService::RequestInAppReviewForDebug() { StoreReview::RequestReview(*this); }

void SystemService::ClickPrevLevelButton() {
    // Does nothing while the buttons are hidden. The second test is needed because calling an
    // empty std::function throws.
    if (levelButtonsVisible && OnPrevLevelButton) OnPrevLevelButton();
}

void SystemService::ClickNextLevelButton() {
    if (levelButtonsVisible && OnNextLevelButton) OnNextLevelButton();
}

void SystemService::CheckAttributionNewAttStatus() {
    if (attributionWrapper) attributionWrapper->CheckNewAttStatus();
}

void SystemService::OnLowMemory() { Engine::Resources::UnloadUnusedAsync(); }

}  // namespace Parvo::HyperCasual
