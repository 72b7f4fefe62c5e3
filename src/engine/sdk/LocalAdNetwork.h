#pragma once
// Our ad mediation stand-in. It behaves like a network as the framework sees it: it initialises
// after a delay, reports a country, fills loads at a rate after a latency, can fail chosen loads
// and displays, shows a full-screen house ad over the game (blocking every press behind it) with a
// close button after a countdown, pays a revenue per impression and reports the ad hidden when
// the player closes it or its time is up; a shown banner is drawn across the bottom of the screen
// and a press on it is a banner click. Settings come from
// assets/Sdk/AdNetwork.json (or the data folder's Sdk/AdNetwork.json). Ad unit ids are account
// settings: they are never written to the log.

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/DelayedCalls.h"
#include "engine/sdk/StandInBanner.h"
#include "engine/sdk/StandInScreen.h"

namespace Engine::Sdk {

class LocalAdNetwork final : public AdNetwork {
public:
    struct Settings {
        double initializationSeconds = 1.0;  // < 0: never reports itself initialised
        bool initializationThrows = false;    // Initialize() throws
        std::string countryCode = "JP";
        double fillRate = 1.0;                // chance that a load fills, 0 … 1
        double loadSeconds = 0.5;             // latency of a load (and of the banner)
        int failLoads = 0;                    // the first N loads fail, whatever the fill rate
        int failDisplays = 0;                 // the first N shows fail to display
        double showSeconds = 3.0;             // time a full-screen ad stays on screen; < 0: until closed
        double closeButtonSeconds = 1.0;      // the ad's close button appears after this; < 0: none
        double revenuePerImpression = 0.01;   // USD; 0 pays nothing
        bool grantReward = true;              // rewarded ads grant their reward before hiding
        double bannerRefreshSeconds = 30.0;   // a paid banner impression this often while shown; 0: none
        std::string networkName = "LocalHouseAds";

        template <class Archive> void Fields(Archive& ar) {
            ar("initializationSeconds", initializationSeconds);
            ar("initializationThrows", initializationThrows);
            ar("countryCode", countryCode);
            ar("fillRate", fillRate);
            ar("loadSeconds", loadSeconds);
            ar("failLoads", failLoads);
            ar("failDisplays", failDisplays);
            ar("showSeconds", showSeconds);
            ar("closeButtonSeconds", closeButtonSeconds);
            ar("revenuePerImpression", revenuePerImpression);
            ar("grantReward", grantReward);
            ar("bannerRefreshSeconds", bannerRefreshSeconds);
            ar("networkName", networkName);
        }
    };

    static Settings LoadSettings();
    explicit LocalAdNetwork(Settings settings);
    LocalAdNetwork();  // with the settings file
    ~LocalAdNetwork() override;

    void Initialize() override;
    bool IsInitialized() const override { return initialized; }
    std::string CountryCode() const override { return settings.countryCode; }

    void LoadInterstitial(const std::string& adUnitId) override { Load(interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const override { return IsReady(interstitial, adUnitId); }
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement) override {
        Show(interstitial, adUnitId, placement);
    }
    void LoadRewarded(const std::string& adUnitId) override { Load(rewarded, adUnitId); }
    bool IsRewardedReady(const std::string& adUnitId) const override { return IsReady(rewarded, adUnitId); }
    void ShowRewarded(const std::string& adUnitId) override { Show(rewarded, adUnitId, {}); }

    void CreateBannerAtBottomCenter(const std::string& adUnitId) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, const Color& color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    void ShowMediationDebugger() override;
    void ShowCreativeDebugger() override;

    // What a player's tap would do: clicks the full-screen ad on screen, or the banner.
    void Click();
    void ClickBanner();

    bool FullScreenOnScreen() const { return interstitial.onScreen || rewarded.onScreen; }
    // The house ad's screen while a full-screen ad shows, else null.
    StandInScreen* Screen() const { return screen.Get(); }
    bool BannerShown() const { return bannerShown; }
    // The banner on screen while it shows, else null.
    StandInBanner* Banner() const { return banner.Get(); }
    const Color& BannerBackground() const { return bannerBackground; }
    int LoadRequests() const { return interstitial.loads + rewarded.loads; }
    int InterstitialLoadRequests() const { return interstitial.loads; }
    int InterstitialShows() const { return interstitial.shows; }

private:
    struct FullScreen {
        bool isRewarded = false;
        std::string loadedUnit;  // ad unit id of the loaded ad; empty when none
        bool loading = false;
        bool onScreen = false;
        int loads = 0;
        int shows = 0;
        AdInfo current;
    };

    void Load(FullScreen& kind, const std::string& adUnitId);
    bool IsReady(const FullScreen& kind, const std::string& adUnitId) const;
    void Show(FullScreen& kind, const std::string& adUnitId, const std::string& placement);
    void Hide(FullScreen& kind);
    void OpenScreen(FullScreen& kind);
    AdInfo Info(const std::string& adUnitId, const std::string& placement) const;
    void ScheduleBannerRevenue(int generation);
    int TotalDisplayAttempts() const { return interstitial.shows + rewarded.shows; }

    Settings settings;
    bool initialized = false;
    bool initializeAsked = false;
    FullScreen interstitial;
    FullScreen rewarded;
    std::string bannerUnit;
    bool bannerShown = false;
    int bannerGeneration = 0;  // a hide stops the revenue of the earlier show
    Color bannerBackground{};
    DelayedCalls later;
    Ref<StandInScreen> screen;
    Ref<StandInBanner> banner;
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);  // the screen's callbacks check it
};

}  // namespace Engine::Sdk
