#pragma once
// The one facade through which the game reaches the service framework: the framework's saved
// record (with the game's own record inside it), start-up of the SDKs, the per-frame update, level
// hooks that feed analytics, the interstitial between levels, A/B test groups and vibration.
//
// The display is read from engine/platform; the resolution adaptation runs when the settings
// name candidate pipelines; the analytics SDK is reached through `Links` (the local SDK when the
// link is left empty).

#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "parvo/hypercasual/AbTestEntry.h"
#include "parvo/hypercasual/AbTestValueList.h"
#include "parvo/hypercasual/AdService.h"
#include "parvo/hypercasual/AttributionWrapper.h"
#include "parvo/hypercasual/Analytics.h"
#include "parvo/hypercasual/IVibrator.h"
#include "parvo/hypercasual/NoConnectionWindow.h"
#include "parvo/hypercasual/RecordJson.h"
#include "parvo/hypercasual/SoundManager.h"

namespace Parvo {
class FullScreenInputHandler;
}

namespace Parvo::HyperCasual {

class DebugMenuBase;
class FpsView;
class HiddenCommand;
class IAnalyticsSdkWrapper;
class ResolutionAdaptation;

class SystemService final : public Engine::Component, public IVibrator {
public:
    static constexpr const char* saveDataKey = "Parvo.HyperCasual.SystemService.SaveData";

    // How the rendering cost adapts to the measured frame rate (scene data). Without candidate
    // pipeline settings the adaptation is off and the stored setting is kept as it is.
    struct ResolutionSettings {
        // Candidate pipeline settings; they differ in their shadow-map size, their size class.
        std::vector<std::shared_ptr<Engine::RenderPipelineSettings>> urpAssets;
        float defaultRenderDpi = 250.0f;              // dpi of a new record
        float defaultRenderDpiForIos = 300.0f;        // the other mobile platform's default; unused here
        float resolutionPremium = 0.25f;              // exponent of the quality term in the score
        float shadowDistanceCasceded = 256.0f;        // shadow distance with two cascades
        float shadowDistanceNonCasceded = 64.0f;      // with one
        int minVmin = 480;                            // least render pixels on the screen's shorter side
        bool shadowCascadeEnabled = true;             // whether stepping up may switch two cascades on
        float resolutionUpdateTimeThreshold = 8.0f;   // seconds of a level after which the frame rate is judged
        float fpsResoRatioUpdate = 0.5f;              // smoothing weight of a new frame-rate-per-quality sample
        float resoScorePower = 64.0f;                 // sharpening of scores into choice weights
        float resoScoreMsaaPower = 0.125f;            // exponent of the sample count in the quality score
        float resoScoreCascadeFactor = 1.05f;         // quality factor of two cascades

        float GetShadowDistance(bool cascaded) const { return cascaded ? shadowDistanceCasceded : shadowDistanceNonCasceded; }

        template <class Archive> void Fields(Archive& ar) {
            ar("urpAssets", urpAssets);
            ar("defaultRenderDpi", defaultRenderDpi);
            ar("defaultRenderDpiForIos", defaultRenderDpiForIos);
            ar("resolutionPremium", resolutionPremium);
            ar("shadowDistanceCasceded", shadowDistanceCasceded);
            ar("shadowDistanceNonCasceded", shadowDistanceNonCasceded);
            ar("minVmin", minVmin);
            ar("shadowCascadeEnabled", shadowCascadeEnabled);
            ar("resolutionUpdateTimeThreshold", resolutionUpdateTimeThreshold);
            ar("fpsResoRatioUpdate", fpsResoRatioUpdate);
            ar("resoScorePower", resoScorePower);
            ar("resoScoreMsaaPower", resoScoreMsaaPower);
            ar("resoScoreCascadeFactor", resoScoreCascadeFactor);
        }
    };

    // The framework's stored record. An empty string stands for "none" (`firstOpenTime`, `userData`).
    struct SaveData {
        double totalPlayTime = 0.0;        // seconds of play since first open, ads excluded
        bool vibrationEnabled = true;
        bool soundEnabled = true;          // kept for the record; nothing reads it
        bool testGroupAssigned = false;
        bool reviewRequested = false;
        // Shared with every AbTestValueList handed out, so they always read what is stored.
        std::shared_ptr<std::vector<std::string>> testGroupValues = std::make_shared<std::vector<std::string>>();
        float renderDpi = 0.0f;
        int msaa = 1;
        bool shadowCascadeEnabled = false;
        std::string firstOpenTime;          // UTC, ISO 8601
        std::string userData;               // the game's record as JSON text
        float prevFps = 0.0f;
        float prevRenderDpi = 0.0f;
        int prevMsaa = 0;
        bool prevShadowCascadeEnabled = false;
        float dFpsPerReso = 0.0f;

        SaveData() = default;
        SaveData(float renderDpi, bool shadowCascadeEnabled);
        // Fills what an older or partial record left at zero.
        void Verify(float defaultRenderDpi);

        template <class Archive> void Fields(Archive& ar) {
            ar("totalPlayTime", totalPlayTime);
            ar("vibrationEnabled", vibrationEnabled);
            ar("soundEnabled", soundEnabled);
            ar("testGroupAssigned", testGroupAssigned);
            ar("reviewRequested", reviewRequested);
            ar("testGroupValues", *testGroupValues);
            ar("renderDpi", renderDpi);
            ar("msaa", msaa);
            ar("shadowCascadeEnabled", shadowCascadeEnabled);
            ar("firstOpenTime", firstOpenTime);
            ar("userData", userData);
            ar("prevFps", prevFps);
            ar("prevRenderDpi", prevRenderDpi);
            ar("prevMsaa", prevMsaa);
            ar("prevShadowCascadeEnabled", prevShadowCascadeEnabled);
            ar("dFpsPerReso", dFpsPerReso);
        }
    };

    struct Links {
        // The analytics SDK wrapper made in the start routine; the local analytics SDK when empty.
        std::function<std::shared_ptr<IAnalyticsSdkWrapper>(bool isDummy)> createAnalyticsSdk;
    };

    // Designer settings.
    int reviewRequestTimeInSeconds = 1200;  // play time after which the store review is requested once
    ResolutionSettings resolutionSettings;
    Engine::Ref<SoundManager> soundManager;
    Engine::Ref<AdService> adService;
    Engine::Ref<AttributionWrapper> attributionWrapper;
    // The framework canvas (enabled only while something on it shows), its root rectangle, the
    // level-move buttons on it, the tap code that opens the debug menu, and the menu's template.
    Engine::Ref<Engine::Canvas> canvas;
    Engine::Ref<Engine::RectTransform> canvasTransform;
    Engine::Ref<Engine::GameObject> levelButtonsRoot;
    Engine::Ref<Engine::Button> prevLevelButton;
    Engine::Ref<Engine::Button> nextLevelButton;
    Engine::Ref<HiddenCommand> hiddenCommand;
    std::shared_ptr<Engine::Template> debugMenuPrefab;

    template <class Archive> void Fields(Archive& ar) {
        ar("reviewRequestTimeInSeconds", reviewRequestTimeInSeconds);
        ar("resolutionSettings", resolutionSettings);
        ar("soundManager", soundManager);
        ar("adService", adService);
        ar("attributionWrapper", attributionWrapper);
        ar("canvas", canvas);
        ar("canvasTransform", canvasTransform);
        ar("levelButtonsRoot", levelButtonsRoot);
        ar("prevLevelButton", prevLevelButton);
        ar("nextLevelButton", nextLevelButton);
        ar("hiddenCommand", hiddenCommand);
        ar("debugMenuPrefab", debugMenuPrefab);
    }

    SystemService();
    ~SystemService() override;

    void SetLinks(Links value) { links = std::move(value); }
    Links& GetLinks() { return links; }

    void ManualStart(std::vector<std::shared_ptr<const AbTestEntry>> abTestEntries,
                     std::function<void()> onTestGroupAssign = nullptr);
    AbTestValueList GetAbTestValueList() const;

    // The game's record; when it does not read cleanly, the one in the backup store, else what
    // of it reads (the rest at defaults). Problems are logged.
    template <class T> T LoadUserData() const;
    // Reads a game record; a record type with MendImpossibleValues() has its impossible values
    // reset and named among the errors, so such a record counts as damaged.
    template <class T> static RecordJson::ReadResult ReadUserRecord(const std::string& text, const char* name, T& data);
    template <class T> bool SaveUserData(const T& data);
    bool HasUserData() const { return !saveData.userData.empty(); }

    void OnLevelStart(bool sendEvent, bool enableOpaqueTextureThisLevelOnly);
    void OnLevelEnd(bool sendEvent) { QueueLevelResult(sendEvent, Analytics::EventType::LevelEnd, std::nullopt); }
    void OnLevelFail(bool sendEvent) { QueueLevelResult(sendEvent, Analytics::EventType::Custom, "pv_level_fail"); }
    void OnPastLevelEnd(bool sendEvent) { QueueLevelResult(sendEvent, Analytics::EventType::Custom, "pv_past_level_end"); }
    void OnPastLevelFail(bool sendEvent) { QueueLevelResult(sendEvent, Analytics::EventType::Custom, "pv_past_level_fail"); }

    // The interstitial between levels, or the one-time store review in its place.
    Engine::Coroutine CoTryShowInterstitial(float interval, std::optional<std::string> placement);
    bool WillShowInterstitial(float interval, float additionalTime) const {
        return interval <= interstitialTimer + additionalTime;
    }
    void ResetInterstitialTimer() { interstitialTimer = 0.0f; }
    Engine::Coroutine CoShowRewarded();
    void LoadRewarded();
    void HideBanner();

    bool InterstitialReady() const { return adService && adService->InterstitialReady(); }
    bool RewardedReady() const { return adService && adService->RewardedReady(); }
    bool AdPlaying() const { return adService && adService->Playing(); }
    bool LastRewardedReceived() const { return adService && adService->LastRewardedReceived(); }
    bool LastInterstitialShown() const { return lastInterstitialShown; }
    float InterstitialTimer() const { return interstitialTimer; }
    float LevelTime() const { return levelTime; }
    int LevelFrames() const { return levelFrames; }
    int BuildVersion() const { return buildVersion; }
    const std::string& LastError() const { return lastError; }

    float ScreenDpi() const { return saveData.renderDpi; }
    int MsaaSamples() const { return saveData.msaa; }
    bool ShadowCascaded() const { return saveData.shadowCascadeEnabled; }
    bool HasHighPerformance() const { return saveData.renderDpi >= physicalDpi; }
    // The per-level shadow distance (0 or less: none, the cascade setting's distance applies).
    void SetShadowDistanceOverride(float value);
    void ClearShadowDistanceOverride() { SetShadowDistanceOverride(0.0f); }
    // Null while the adaptation is off (no candidate pipeline settings) or before ManualStart.
    ResolutionAdaptation* Resolution() const { return resolution.get(); }
    SoundManager* GetSoundManager() const { return soundManager.Get(); }
    IVibrator& Vibrator() { return *this; }

    // IVibrator
    bool HasVibrator() const override;
    bool VibrationEnabled() const override { return saveData.vibrationEnabled; }
    void SetEnableVibration(bool enabled) override;
    void VibrateWeak() override;
    void VibrateStrong() override;

    void Save();
    void ResetSaveData();
    void DeleteSaveData();
    void CheckAttributionNewAttStatus();
    // Creates the no-connection window under the service's object and starts it; from then on it
    // is stepped every frame and shown before an interstitial when the network has been gone too long.
    NoConnectionWindow* InitNoConnectionWindow(int torrelanceSeconds);
    // Asks the engine to drop resources nothing holds (the low-memory notice, or a debug trigger).
    void OnLowMemory();

    // Debug menu operations.
    // Creates the menu from its template under the canvas on first use, then shows it.
    void ShowDebugMenu();
    // On: creates the frame-rate view under the canvas on first use and shows it; off: hides it.
    void SetEnableFpsView(bool enabled);
    void UpdateInputStateOnDebugMenu(FullScreenInputHandler& inputHandler);
    DebugMenuBase* GetDebugMenu() const;
    FpsView* GetFpsView() const;
    void ShowMediationDebugger();
    void ShowCreativeDebugger();
    void RequestInAppReviewForDebug();

    // The two level-move buttons: hidden at start, shown from the debug menu.
    std::function<void()> OnPrevLevelButton, OnNextLevelButton;
    void SetEnableLevelMoveDebug(bool enabled);
    void ClickPrevLevelButton();
    void ClickNextLevelButton();
    // The framework canvas is enabled only while something on it shows.
    bool CanvasEnabled() const { return canvasEnabled; }

    const SaveData& GetSaveData() const { return saveData; }
    const std::shared_ptr<Analytics>& GetAnalytics() const { return analytics; }
    const std::shared_ptr<IAnalyticsSdkWrapper>& AnalyticsSdk() const { return analyticsSdk; }
    bool Started() const { return started; }

    // The log hook: errors and exceptions become LastError; exceptions also "pv_exception".
    void OnLogReceived(const std::string& logString, const std::string& stackTrace, Engine::LogType type);
    void OnException(const std::string& logString, const std::string& stackTrace);

    // Install time estimate: the earliest non-zero creation time of the four locations, in
    // microseconds since 1970 (whole seconds), or INT64_MAX when none gave one.
    static std::int64_t GetInstallTimestamp(const std::vector<std::filesystem::path>& locations);
    std::int64_t GetInstallTimestamp() const { return GetInstallTimestamp(InstallLocations()); }
    // Parent of the data folder, parent of the asset folder, the data folder, the asset folder.
    static std::vector<std::filesystem::path> InstallLocations();
    static std::int64_t GetDirectoryCreateTimestamp(const std::filesystem::path& path);
    // Whole seconds of `secondsSinceEpoch` in microseconds; 0 when not finite.
    static std::int64_t WholeSecondMicros(double secondsSinceEpoch);

    void OnFrameStep() override;
    void OnDestroy() override;

private:
    // Draws the debug menu after the other tools on the framework canvas.
    void KeepDebugMenuOnTop();
    Engine::Coroutine CoStart();
    // Stops the sound effects and fades the master volume out around `show`, then back in.
    Engine::Coroutine CoWithGameSilenced(Engine::Coroutine show);
    void ReadSaveData();
    // The framework record of the backup store, when it reads cleanly.
    static std::optional<SaveData> ReadBackupRecord();
    static void KeepDamagedRecordAside();
    void FirstOpen();
    void InitializeAbTests(const std::vector<std::shared_ptr<const AbTestEntry>>* entries);
    void InitializeAbTest(const AbTestEntry* entry);
    void QueueLevelResult(bool sendEvent, Analytics::EventType type, std::optional<std::string> name);
    void TrySendAttribution();
    void LogRecordErrors(const char* what, const std::vector<std::string>& errors) const;
    void Unsubscribe();
    void ConnectDebugTools();
    // Steps the debug menu while it shows; whether it or the frame-rate view shows.
    bool StepDebugTools();

    bool lastInterstitialShown = false;
    int buildVersion = 0;
    std::string lastError;
    SaveData saveData;
    std::shared_ptr<Analytics> analytics;
    // The key set, read once at start for attribution and ads.
    std::shared_ptr<const Parvo::AdKeys> adKeys;
    std::shared_ptr<IAnalyticsSdkWrapper> analyticsSdk;
    bool attributionSent = false;
    float levelTime = 0.0f;
    int levelFrames = 0;
    int physicalWidth = 0, physicalHeight = 0;
    float physicalDpi = 0.0f;
    float interstitialTimer = 0.0f;
    std::optional<std::vector<std::shared_ptr<const AbTestEntry>>> lastSetAbTestEntries;
    bool onceSaveDataReseted = false;

    Engine::Ref<NoConnectionWindow> noConnectionWindow;
    Engine::Ref<DebugMenuBase> debugMenu;
    Engine::Ref<FpsView> fpsView;
    Links links;
    std::unique_ptr<ResolutionAdaptation> resolution;
    bool started = false;
    bool levelButtonsVisible = false;
    bool canvasEnabled = false;
    int logListener = 0;
    int lowMemoryListener = 0;
    int exceptionDepth = 0;  // >0 while an exception is being reported
};

template <class T>
RecordJson::ReadResult SystemService::ReadUserRecord(const std::string& text, const char* name, T& data) {
    RecordJson::ReadResult result = RecordJson::Read(text, name, data);
    if constexpr (requires { data.MendImpossibleValues(); })
        if (result.parsed)
            for (const std::string& problem : data.MendImpossibleValues()) result.errors.push_back(name + (": " + problem));
    return result;
}

template <class T>
T SystemService::LoadUserData() const {
    T data{};
    if (saveData.userData.empty()) return data;
    const RecordJson::ReadResult result = ReadUserRecord(saveData.userData, "userData", data);
    if (result.parsed && result.errors.empty()) return data;
    LogRecordErrors("userData", result.errors);
    KeepDamagedRecordAside();
    if (const std::optional<SaveData> backup = ReadBackupRecord(); backup && !backup->userData.empty()) {
        T kept{};
        const RecordJson::ReadResult read = ReadUserRecord(backup->userData, "userData (backup)", kept);
        if (read.parsed && read.errors.empty()) {
            Engine::Log::Warning("SystemService: userData: using the game's record of the backup store.");
            return kept;
        }
    }
    return result.parsed ? data : T{};
}

template <class T>
bool SystemService::SaveUserData(const T& data) {
    std::string text;
    try {
        text = RecordJson::Write(data);
    } catch (const std::exception& e) {
        Engine::Log::Error(fmt::format("SystemService.SaveUserData: the record could not be written as JSON: {}", e.what()));
        return false;
    }
    saveData.userData = std::move(text);
    Save();
    return true;
}

}  // namespace Parvo::HyperCasual
