#pragma once
// Interstitial, rewarded and banner advertisements from the ad mediation SDK: starts the SDK,
// keeps one interstitial (and, on request, one rewarded ad) loaded with retries that back off,
// shows them on request and reports revenue, clicks and failures to analytics.
//
// Each kind's load timer encodes its state: above 1e10 ready (largest float), in (0, 1e10]
// seconds until the next load request, in (-1e10, 0] a load is out and the SDK is polled, at or
// below -1e10 off (lowest float).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/ui/Button.h"

namespace Parvo {
class AdKeys;
}

namespace Parvo::HyperCasual {

class Analytics;

class AdService final : public Engine::Component {
public:
    // The key set's ad unit ids (account settings); an empty id switches its kind off.
    struct AdUnitIds {
        std::string interstitial;
        std::string rewarded;
        std::string banner;

        static AdUnitIds From(const Parvo::AdKeys& keys);
    };

    // Designer settings.
    float emergencyNextButtonWaitTime = 5.0f;  // seconds a full-screen ad may play before the way out shows
    float checkLoadStateInterval = 1.0f;       // seconds between polls of the load state
    // The way out: shown only while an ad has played that long; it must draw above the ad.
    Engine::Ref<Engine::Button> emergencyNextButton;

    template <class Archive> void Fields(Archive& ar) {
        ar("emergencyNextButtonWaitTime", emergencyNextButtonWaitTime);
        ar("checkLoadStateInterval", checkLoadStateInterval);
        ar("emergencyNextButton", emergencyNextButton);
    }

    ~AdService() override;

    // The SDK to use; without one, CoStart uses the local ad network with its settings file.
    void SetAdNetwork(std::shared_ptr<Engine::Sdk::AdNetwork> network);
    const std::shared_ptr<Engine::Sdk::AdNetwork>& Network() const { return network; }
    // Whether the device has any network connection; the platform's answer when not set.
    void SetNetworkReachability(std::function<bool()> reachable);
    // Re-applies the audio output configuration after a full-screen ad (the ad may have taken
    // the device over).
    void SetAudioOutputReset(std::function<void()> reset) { audioOutputReset = std::move(reset); }

    // Ends when the SDK reports itself initialised, or at once when starting it fails.
    // `onMediationSdkInitialized` runs once the SDK is up (the attribution status re-check).
    Engine::Coroutine CoStart(std::function<void()> onMediationSdkInitialized, std::shared_ptr<Analytics> analytics,
                              AdUnitIds adKeys);
    void ManualUpdate();

    Engine::Coroutine CoShowInterstitial(std::string placement);
    Engine::Coroutine CoShowRewarded();
    void LoadRewarded();
    void HideBanner() { bannerDisableRequested = true; }
    void ShowMediationDebugger();
    void ShowCreativeDebugger();

    // The emergency button (lets the player leave an ad that never reports its end).
    bool AnyVisible() const { return emergencyButtonVisible; }
    void OnEmergencyNextButton();

    bool Playing() const { return playing; }
    bool LastAdShown() const { return lastAdShown; }
    bool LastRewardedReceived() const { return lastRewardedReceived; }
    bool IsInChina() const { return isInChina; }
    bool Ready() const { return ready; }
    bool InterstitialReady() const { return interstitialLoadTimer > readyThreshold; }
    bool RewardedReady() const { return rewardedLoadTimer > readyThreshold; }
    float InterstitialLoadTimer() const { return interstitialLoadTimer; }
    float RewardedLoadTimer() const { return rewardedLoadTimer; }

    static constexpr float readyThreshold = 1e10f;
    static constexpr float timerReady = 3.4028235e38f;
    static constexpr float timerOff = -3.4028235e38f;
    static constexpr float loadSoon = 0.001f;  // a load request on the next update

private:
    enum class Kind { Interstitial, Rewarded };
    struct LoadState {
        float& timer;
        int& failCount;
        const std::string& adUnitId;
        const char* name;
    };
    LoadState State(Kind kind);

    static bool IsQueued(float t) { return t > -readyThreshold && t < readyThreshold; }
    static bool IsWaiting(float t) { return t > 0.0f && t <= readyThreshold; }
    static bool IsLoading(float t) { return t > -readyThreshold && t <= 0.0f; }

    Engine::Coroutine CoInitializeMediationSdk(std::function<void()> onMediationSdkInitialized);
    void SetupMediationSdkCallbacks();
    void ProcessMediationSdkConfiguration();
    void Unsubscribe();
    void RequestLoad(Kind kind);
    void Poll(Kind kind);
    void OnLoadFailed(Kind kind);
    Engine::Coroutine CoWaitAd();
    void ReportRevenue(const char* placement, const Engine::Sdk::AdNetwork::AdInfo& info);
    void ReportClick(bool& clicked, const char* placement);
    float RewardedTimerAfterShow() const { return lastRewardedReceived ? timerOff : loadSoon; }

    bool playing = false;
    bool lastAdShown = false;
    bool lastRewardedReceived = false;
    bool isInChina = false;
    std::shared_ptr<Analytics> analytics;
    AdUnitIds adKeys;
    bool ready = false;
    int interstitialLoadFailCount = 0;
    int rewardedLoadFailCount = 0;
    float interstitialLoadTimer = 0.0f;
    float rewardedLoadTimer = timerOff;
    float loadStateCheckTimer = 0.0f;
    bool bannerDisableRequested = false;
    bool currentBannerClicked = false;
    bool currentFullScreenAdClicked = false;
    bool emergencyButtonVisible = false;
    void SetEmergencyButtonVisible(bool visible);

    std::shared_ptr<Engine::Sdk::AdNetwork> network;
    std::function<bool()> networkReachable;
    std::function<void()> audioOutputReset;
    std::vector<std::function<void()>> unsubscribers;
    int bannerLoadedSubscription = 0;
};

}  // namespace Parvo::HyperCasual
