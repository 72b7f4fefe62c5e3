/*
 * Loads, shows and reports banner, interstitial and rewarded ads through an exchangeable ad
 * network. CoStart attaches the network callbacks, and from then on ManualUpdate drives loading
 * once per call. Each full-screen kind has one timer that doubles as its state: a positive value
 * counts down to a load, 0 means a load is under way, and timerReady means an ad is loaded. The
 * show routines set `playing` and wait until a callback or the emergency button clears it. An
 * empty ad unit id switches that kind off.
 */
#include "parvo/hypercasual/AdService.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Network.h"
#include "engine/sdk/LocalAdNetwork.h"
#include "parvo/hypercasual/AdKeys.h"
#include "parvo/hypercasual/Analytics.h"

namespace Parvo::HyperCasual {

using Engine::Sdk::AdNetwork;

// An unset key becomes an empty string, which the rest of the service reads as "this kind is not
// used".
AdService::AdUnitIds AdService::AdUnitIds::From(const Parvo::AdKeys& keys) {
    return {keys.InterstitialAdUnitId().value_or(std::string()), keys.RewardedAdUnitId().value_or(std::string()),
            keys.BannerAdUnitId().value_or(std::string())};
}

// The network listeners capture `this`, and the network is shared and may outlive the service.
AdService::~AdService() { Unsubscribe(); }

// Call this before CoStart, which attaches the callbacks and falls back to LocalAdNetwork when
// none is set. The undo steps belong to the old network, so they run before it is replaced.
void AdService::SetAdNetwork(std::shared_ptr<AdNetwork> value) {
    Unsubscribe();
    network = std::move(value);
}

void AdService::SetNetworkReachability(std::function<bool()> reachable) { networkReachable = std::move(reachable); }

// Gathers what differs between the two full-screen kinds, so that loading, polling and failure
// handling are written once.
AdService::LoadState AdService::State(Kind kind) {
    if (kind == Kind::Rewarded) return {rewardedLoadTimer, rewardedLoadFailCount, adKeys.rewarded, "Rewarded"};
    return {interstitialLoadTimer, interstitialLoadFailCount, adKeys.interstitial, "Interstitial"};
}

// Run once per service, since each run adds another click listener to the emergency button.
Engine::Coroutine AdService::CoStart(std::function<void()> onMediationSdkInitialized,
                                     std::shared_ptr<Analytics> analyticsValue, AdUnitIds keys) {
    analytics = std::move(analyticsValue);
    adKeys = std::move(keys);
    loadStateCheckTimer = checkLoadStateInterval;
    rewardedLoadTimer = timerOff;
    if (Engine::Button* button = emergencyNextButton.Get()) {
        // The button may outlive the service, so the listener holds a Ref and ignores clicks once
        // the service is gone.
        const Engine::Ref<AdService> self(this);
        button->OnClick().AddListener([self] {
            if (AdService* service = self.Get()) service->OnEmergencyNextButton();
        });
    }
    SetEmergencyButtonVisible(false);
    if (!network) network = std::make_shared<Engine::Sdk::LocalAdNetwork>();
    // Awaited routines are named: GCC 12 mishandles temporaries with destructors inside co_await.
    Engine::Coroutine initialize = CoInitializeMediationSdk(std::move(onMediationSdkInitialized));
    co_await initialize;
    // ManualUpdate does nothing before this. CoInitializeMediationSdk logs exceptions from the
    // network instead of passing them on, so this line is reached after a failed start too.
    ready = true;
}

Engine::Coroutine AdService::CoInitializeMediationSdk(std::function<void()> onMediationSdkInitialized) {
    try {
        // If this throws, no callback is attached and onMediationSdkInitialized is not called.
        network->Initialize();
    } catch (const std::exception& e) {
        Engine::Log::Exception(fmt::format("AdService: the mediation SDK failed to start: {}", e.what()));
        co_return;
    }
    while (!network->IsInitialized()) co_await Engine::NextFrame{};
    try {
        // Callbacks and country come first, so both are in place when the caller's function runs.
        SetupMediationSdkCallbacks();
        ProcessMediationSdkConfiguration();
        if (onMediationSdkInitialized) onMediationSdkInitialized();
    } catch (const std::exception& e) {
        Engine::Log::Exception(fmt::format("AdService: setting up the mediation SDK failed: {}", e.what()));
    }
}

void AdService::SetupMediationSdkCallbacks() {
    // Setting up again must not leave two listeners per event, or revenue and failures would count
    // twice.
    Unsubscribe();
    // Each subscription remembers how to undo itself, so a destroyed service leaves no listener.
    auto subscribe = [this](auto& event, auto listener) {
        const int id = event.Add(std::move(listener));
        // The event is a member of the network, so the reference is valid only while the network
        // lives; the weak pointer checks that without prolonging its life.
        unsubscribers.push_back([weak = std::weak_ptr<AdNetwork>(network), &event, id] {
            if (weak.lock()) event.Remove(id);
        });
        return id;
    };
    using Info = AdNetwork::AdInfo;
    using Error = AdNetwork::ErrorInfo;

    if (!adKeys.banner.empty()) {
        subscribe(network->BannerRevenuePaid, [this](const std::string&, const Info& info) {
            // Each paid impression allows one more click event for the banner.
            currentBannerClicked = false;
            ReportRevenue("banner", info);
        });
        subscribe(network->BannerClicked, [this](const std::string&, const Info&) { ReportClick(currentBannerClicked, "banner"); });
        // Only the first load shows the banner.
        bannerLoadedSubscription = subscribe(network->BannerLoaded, [this](const std::string& unit, const Info&) {
            network->ShowBanner(unit);
            network->BannerLoaded.Remove(bannerLoadedSubscription);
        });
        // Created after subscribing, so that a load reported straight away still finds its
        // listener.
        network->CreateBannerAtBottomCenter(adKeys.banner);
        network->SetBannerBackgroundColor(adKeys.banner, Engine::Color{0.75f, 0.75f, 0.75f, 0.75f});
    }
    if (!adKeys.interstitial.empty()) {
        subscribe(network->InterstitialDisplayFailed, [this](const std::string&, const Error&, const Info&) {
            if (analytics) analytics->AddErrorEvent("AddService.InterstitialDisplayFailed");
            // Releases the show routine waiting in CoWaitAd; lastAdShown stays false because
            // nothing was seen.
            playing = false;
            interstitialLoadTimer = loadSoon;
        });
        subscribe(network->InterstitialHidden, [this](const std::string&, const Info&) {
            playing = false;
            lastAdShown = true;
            interstitialLoadTimer = loadSoon;
        });
        subscribe(network->InterstitialRevenuePaid, [this](const std::string&, const Info& info) { ReportRevenue("interstitial", info); });
        subscribe(network->InterstitialLoadFailed, [this](const std::string&, const Error&) { OnLoadFailed(Kind::Interstitial); });
        subscribe(network->InterstitialClicked, [this](const std::string&, const Info&) {
            ReportClick(currentFullScreenAdClicked, "interstitial");
        });
        // Interstitial loading starts by itself, whereas the first rewarded load waits for
        // LoadRewarded.
        interstitialLoadTimer = loadSoon;
    }
    if (!adKeys.rewarded.empty()) {
        subscribe(network->RewardedDisplayFailed, [this](const std::string&, const Error&, const Info&) {
            if (analytics) analytics->AddErrorEvent("AddService.RewardedDisplayFailed");
            playing = false;
            rewardedLoadTimer = RewardedTimerAfterShow();
        });
        subscribe(network->RewardedHidden, [this](const std::string&, const Info&) {
            playing = false;
            lastAdShown = true;
            rewardedLoadTimer = RewardedTimerAfterShow();
        });
        subscribe(network->RewardedRevenuePaid, [this](const std::string&, const Info& info) { ReportRevenue("rewarded", info); });
        subscribe(network->RewardReceived, [this](const std::string&, const AdNetwork::Reward&, const Info&) {
            // Kept apart from lastAdShown, since an ad can be closed without the reward being
            // earned.
            lastRewardedReceived = true;
        });
        subscribe(network->RewardedLoadFailed, [this](const std::string&, const Error&) { OnLoadFailed(Kind::Rewarded); });
        subscribe(network->RewardedClicked, [this](const std::string&, const Info&) {
            ReportClick(currentFullScreenAdClicked, "rewarded");
        });
    }
}

void AdService::Unsubscribe() {
    for (auto& undo : unsubscribers) undo();
    unsubscribers.clear();
}

void AdService::ProcessMediationSdkConfiguration() {
    std::string country = network->CountryCode();
    std::transform(country.begin(), country.end(), country.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Matches anywhere in the upper-cased text, so "cn", "CHN" and "China" all count.
    isInChina = country.find("CN") != std::string::npos || country.find("CHN") != std::string::npos ||
                country.find("CHINA") != std::string::npos;
}

// Call once per frame. It counts down to loads, polls the loads under way and carries out a
// pending request to hide the banner.
void AdService::ManualUpdate() {
    if (!ready) return;
    // Unscaled time keeps loads and retries going while the game's time scale is 0.
    const float dt = Engine::Time::UnscaledDeltaTime();

    // Load countdown; the interstitial's pauses while a rewarded ad is queued.
    if (IsQueued(rewardedLoadTimer)) {
        // A queued rewarded ad whose timer is no longer positive is not counted down or requested
        // again, yet it still holds back the interstitial.
        if (rewardedLoadTimer > 0.0f) {
            rewardedLoadTimer -= dt;
            if (rewardedLoadTimer <= 0.0f) RequestLoad(Kind::Rewarded);
        }
    } else if (IsWaiting(interstitialLoadTimer)) {
        interstitialLoadTimer -= dt;
        if (interstitialLoadTimer <= 0.0f) RequestLoad(Kind::Interstitial);
    }

    // Load check.
    loadStateCheckTimer -= dt;
    // No load-succeeded event is subscribed for full-screen ads, so success is found by asking the
    // network at this interval.
    if (loadStateCheckTimer <= 0.0f) {
        if (IsLoading(rewardedLoadTimer)) Poll(Kind::Rewarded);
        if (IsLoading(interstitialLoadTimer)) Poll(Kind::Interstitial);
        loadStateCheckTimer = checkLoadStateInterval;
    }

    // The request flag stays set until the service is ready, so a banner can be turned off before
    // start-up has finished.
    if (bannerDisableRequested && !adKeys.banner.empty()) {
        network->HideBanner(adKeys.banner);
        bannerDisableRequested = false;
    }
}

void AdService::RequestLoad(Kind kind) {
    LoadState s = State(kind);
    const bool reachable = networkReachable ? networkReachable()
                                            : Engine::Network::GetReachability() != Engine::Network::Reachability::NotReachable;
    if (!reachable) {
        // Being offline does not lengthen the delay: the count restarts at 0, OnLoadFailed makes
        // it 1, and the next try follows after 2 seconds.
        s.failCount = 0;
        OnLoadFailed(kind);
        return;
    }
    // Set before calling the network, so that a failure reported from inside the call can replace
    // it with a retry delay.
    s.timer = 0.0f;
    if (s.adUnitId.empty()) return;  // no key: stays "loading" and is never polled ready
    if (kind == Kind::Rewarded) {
        Engine::Log::Info("LoadRewarded");
        network->LoadRewarded(s.adUnitId);
    } else {
        network->LoadInterstitial(s.adUnitId);
    }
}

void AdService::Poll(Kind kind) {
    LoadState s = State(kind);
    if (s.adUnitId.empty()) return;
    const bool loaded = kind == Kind::Rewarded ? network->IsRewardedReady(s.adUnitId) : network->IsInterstitialReady(s.adUnitId);
    if (!loaded) return;
    // A successful load ends the back-off, so the next failure starts again at 2 seconds.
    s.failCount = 0;
    s.timer = timerReady;
}

void AdService::OnLoadFailed(Kind kind) {
    LoadState s = State(kind);
    ++s.failCount;
    // The delay doubles with each failure and stops growing at the sixth: 2, 4, 8, 16, 32, then 64
    // seconds.
    s.timer = std::ldexp(1.0f, std::min(s.failCount, 6));
    Engine::Log::Info(fmt::format("{} Load Failed: {} t={}", s.name, s.failCount, s.timer));
}

void AdService::LoadRewarded() {
    // A running countdown is replaced too, so asking for an ad cuts short a retry delay of up to
    // 64 seconds.
    if (rewardedLoadTimer <= -readyThreshold || IsWaiting(rewardedLoadTimer)) rewardedLoadTimer = loadSoon;
}

Engine::Coroutine AdService::CoShowInterstitial(std::string placement) {
    // A second call during an ad ends at once and leaves the running ad's results alone.
    if (playing) co_return;
    playing = false;
    lastAdShown = false;
    if (!adKeys.interstitial.empty()) {
        if (InterstitialReady()) {
            // Set before showing, because a display failure raised inside the call must be able to
            // clear it; set afterwards, the wait would not see that failure.
            playing = true;
            currentFullScreenAdClicked = false;
            network->ShowInterstitial(adKeys.interstitial, placement);
            Engine::Coroutine wait = CoWaitAd();
            co_await wait;
        } else if (analytics) {
            analytics->AddEvent(std::optional<std::string>("pv_interstitial_not_ready"));
        }
    }
    SetEmergencyButtonVisible(false);
}

Engine::Coroutine AdService::CoShowRewarded() {
    if (playing) co_return;
    playing = false;
    lastAdShown = false;
    // Both results are cleared before the readiness check, so a call with no ad ready does not
    // report the previous ad's reward.
    lastRewardedReceived = false;
    if (!adKeys.rewarded.empty() && RewardedReady()) {
        playing = true;
        currentFullScreenAdClicked = false;
        network->ShowRewarded(adKeys.rewarded);
        Engine::Coroutine wait = CoWaitAd();
        co_await wait;
    }
    SetEmergencyButtonVisible(false);
}

// Waits frame by frame until the ad is hidden, fails to display or is abandoned through the
// emergency button.
Engine::Coroutine AdService::CoWaitAd() {
    float elapsed = 0.0f;
    while (playing) {
        elapsed += Engine::Time::UnscaledDeltaTime();
        // Offers a way out when the network never reports the end of an ad. The visibility check
        // keeps the button from being activated again every frame.
        if (elapsed >= emergencyNextButtonWaitTime && !emergencyButtonVisible) SetEmergencyButtonVisible(true);
        co_await Engine::NextFrame{};
    }
    if (audioOutputReset) audioOutputReset();
}

void AdService::SetEmergencyButtonVisible(bool visible) {
    emergencyButtonVisible = visible;
    if (Engine::Button* button = emergencyNextButton.Get()) button->Owner().SetActive(visible);
}

// Ends the wait and counts the ad as shown, but leaves lastRewardedReceived as it is, so pressing
// the button grants no reward.
void AdService::OnEmergencyNextButton() {
    playing = false;
    lastAdShown = true;
    SetEmergencyButtonVisible(false);
}

void AdService::ReportRevenue(const char* placement, const AdNetwork::AdInfo& info) {
    // Impressions without a positive revenue are not sent.
    if (info.Revenue > 0.0 && analytics)
        analytics->AddRevenueEvent(placement, info.Revenue, info.NetworkName, info.AdUnitIdentifier, info.Placement);
}

// `clicked` belongs to the caller and limits reports to one per impression. The banner has its own
// flag; the two full-screen kinds share one, because only one of them plays at a time.
void AdService::ReportClick(bool& clicked, const char* placement) {
    if (clicked) return;
    clicked = true;
    if (analytics)
        analytics->AddEvent(std::optional<std::string>("pv_ad_click"),
                            Analytics::Params({Analytics::Param("placement", placement)}));
}

// Does nothing until a network has been set or CoStart has created the local one.
void AdService::ShowMediationDebugger() {
    if (network) network->ShowMediationDebugger();
}

void AdService::ShowCreativeDebugger() {
    if (network) network->ShowCreativeDebugger();
}

}  // namespace Parvo::HyperCasual
