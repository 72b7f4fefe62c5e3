/*
 * Plays an ad network out of settings and timers. Interstitials and rewarded ads share one path,
 * with a FullScreen record holding the state of each kind: Load fills loadedUnit, Show spends it
 * and opens the house ad's screen, and Hide, reached from the screen's close callback or from the
 * show timer, raises the closing events. A full-screen load can fill only once the initialisation
 * timer has run. The banner has its own unit, shown flag and generation counter, and does not wait
 * for initialisation.
 */
#include "engine/sdk/LocalAdNetwork.h"

#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/sdk/SdkConfig.h"

namespace Engine::Sdk {

// An ad still up when the network goes would block the screen for good.
LocalAdNetwork::~LocalAdNetwork() {
    if (StandInScreen* s = screen.Get()) s->Dismiss();
    if (StandInBanner* b = banner.Get()) b->Dismiss();
}

LocalAdNetwork::Settings LocalAdNetwork::LoadSettings() {
    const SdkConfig config = SdkConfig::Load("AdNetwork");
    Settings s;
    config.ReadFields(s);
    // A rate outside the range falls back to 1, the default, and not to the nearer bound: -0.2
    // becomes 1, not 0.
    if (s.fillRate < 0.0 || s.fillRate > 1.0) {
        Log::Error(fmt::format("{}: \"fillRate\" {} is outside 0 … 1; using 1.", config.File(), s.fillRate));
        s.fillRate = 1.0;
    }
    return s;
}

// In the body the parameter hides the member, so reading settings there would read the moved-from
// argument. The flag set here is what makes Load, Show and Hide pick the rewarded events;
// interstitial keeps the default false.
LocalAdNetwork::LocalAdNetwork(Settings settings) : settings(std::move(settings)) { rewarded.isRewarded = true; }

LocalAdNetwork::LocalAdNetwork() : LocalAdNetwork(LoadSettings()) {}

void LocalAdNetwork::Initialize() {
    // Thrown before initializeAsked is set, so a repeated call throws again instead of returning
    // quietly.
    if (settings.initializationThrows) throw std::runtime_error("LocalAdNetwork: initialisation refused by its settings");
    if (initializeAsked) return;
    initializeAsked = true;
    // The request still counts as made: further calls return at the check above, and loads keep
    // failing with "not initialised".
    if (settings.initializationSeconds < 0.0) {
        Log::Warning("LocalAdNetwork: set never to finish initialising.");
        return;
    }
    later.After(settings.initializationSeconds, [this] {
        initialized = true;
        Log::Info(fmt::format("LocalAdNetwork: initialised, country {}", settings.countryCode));
    });
}

LocalAdNetwork::AdInfo LocalAdNetwork::Info(const std::string& adUnitId, const std::string& placement) const {
    return AdInfo{settings.revenuePerImpression, settings.networkName, adUnitId, placement};
}

void LocalAdNetwork::Load(FullScreen& kind, const std::string& adUnitId) {
    // A reference to an event member, not to a local, so the delayed lambdas below may capture it
    // by reference after this call has returned.
    auto& failed = kind.isRewarded ? RewardedLoadFailed : InterstitialLoadFailed;
    if (!initialized) {
        later.After(0.0, [&failed, adUnitId] { failed.Invoke(adUnitId, ErrorInfo{-1, "not initialised"}); });
        return;
    }
    // Each kind holds one ad at a time. A request while one is loading or waiting to be shown is
    // dropped without an event and without counting in loads.
    if (kind.loading || !kind.loadedUnit.empty()) return;
    kind.loading = true;
    // The lambda keeps this request's own number for the failLoads test. With failLoads 2,
    // attempts 1 and 2 of a kind fail without drawing a random number, and attempt 3 is left to
    // fillRate. Interstitials and rewarded ads count separately.
    const int attempt = ++kind.loads;
    later.After(settings.loadSeconds, [this, &kind, &failed, adUnitId, attempt] {
        kind.loading = false;
        const bool fills = attempt > settings.failLoads && Random::Value() < settings.fillRate;
        if (!fills) {
            failed.Invoke(adUnitId, ErrorInfo{204, "no fill"});
            return;
        }
        // A fill raises no event; the caller finds out through IsReady.
        kind.loadedUnit = adUnitId;
    });
}

bool LocalAdNetwork::IsReady(const FullScreen& kind, const std::string& adUnitId) const {
    // Without the first test an empty ad unit id would match the empty loadedUnit and pass for a
    // loaded ad.
    return !kind.loadedUnit.empty() && kind.loadedUnit == adUnitId;
}

void LocalAdNetwork::Show(FullScreen& kind, const std::string& adUnitId, const std::string& placement) {
    auto& displayFailed = kind.isRewarded ? RewardedDisplayFailed : InterstitialDisplayFailed;
    const AdInfo info = Info(adUnitId, placement);
    // Counted before the comparison below, and over both kinds together: with failDisplays 1 the
    // first show makes the total 1, and 1 <= 1 fails; the second makes it 2 and may display.
    ++kind.shows;
    const bool failing = !IsReady(kind, adUnitId) || FullScreenOnScreen() || TotalDisplayAttempts() <= settings.failDisplays;
    // Cleared only after IsReady has looked at it. A failed display spends the ad too, so the
    // caller must load again before the next show.
    kind.loadedUnit.clear();
    if (failing) {
        later.After(0.0, [&displayFailed, adUnitId, info] {
            displayFailed.Invoke(adUnitId, ErrorInfo{-23, "could not display"}, info);
        });
        return;
    }
    // Set before the screen opens, because Hide ignores a kind that is not on screen.
    kind.onScreen = true;
    kind.current = info;
    OpenScreen(kind);
    later.After(0.0, [this, &kind, adUnitId, info] {
        (kind.isRewarded ? RewardedRevenuePaid : InterstitialRevenuePaid).Invoke(adUnitId, info);
    });
    // With a negative showSeconds no timer is set and the ad stays until its screen is closed.
    if (settings.showSeconds >= 0.0) later.After(settings.showSeconds, [this, &kind] { Hide(kind); });
}

void LocalAdNetwork::OpenScreen(FullScreen& kind) {
    StandInScreen::Content content;
    content.name = "LocalAdScreen";
    content.title = kind.isRewarded ? "Rewarded ad" : "Starcut";
    content.body = kind.isRewarded ? "A house ad of the local ad network.\nClose it for your reward."
                                   : "A house ad of the local ad network.\n\nTap here to learn more.";
    content.panelColor = kind.isRewarded ? Color{0.35f, 0.2f, 0.4f, 1.0f} : Color{0.15f, 0.3f, 0.45f, 1.0f};
    content.closeAfterSeconds = settings.closeButtonSeconds;
    // The screen is an object of its own and may call back after this network is gone. The weak
    // pointer expires with the lifetime member, so the callbacks can test it before they touch
    // this or kind.
    const std::weak_ptr<int> alive = lifetime;
    content.onClose = [this, alive, &kind] {
        if (!alive.expired()) Hide(kind);
    };
    content.onPanelClick = [this, alive] {
        if (!alive.expired()) Click();
    };
    // A negative setting means no close button: a countdown of infinite length never ends.
    if (settings.closeButtonSeconds < 0.0) content.closeAfterSeconds = std::numeric_limits<double>::infinity();
    screen = StandInScreen::Open(std::move(content));
}

void LocalAdNetwork::Hide(FullScreen& kind) {
    if (!kind.onScreen) return;
    // Cleared first, so that a further Hide, for instance from the screen's close callback during
    // Dismiss, returns at the check above and the events are raised once per show.
    kind.onScreen = false;
    if (StandInScreen* s = screen.Get()) s->Dismiss();
    screen = nullptr;
    // A copy, because a handler may show the next ad at once and overwrite kind.current. The
    // screen is already released by then, so that new ad's screen is not dropped here.
    const AdInfo info = kind.current;
    if (kind.isRewarded) {
        // The reward comes before the hidden event, whether the player closed the ad or its time
        // ran out.
        if (settings.grantReward) RewardReceived.Invoke(info.AdUnitIdentifier, Reward{"reward", 1}, info);
        RewardedHidden.Invoke(info.AdUnitIdentifier, info);
    } else {
        InterstitialHidden.Invoke(info.AdUnitIdentifier, info);
    }
}

void LocalAdNetwork::Click() {
    // At most one kind is on screen, since Show fails while either is up, so the order of the
    // tests does not matter. A click with no ad up is ignored.
    FullScreen* kind = interstitial.onScreen ? &interstitial : rewarded.onScreen ? &rewarded : nullptr;
    if (!kind) return;
    const AdInfo info = kind->current;
    auto& clicked = kind->isRewarded ? RewardedClicked : InterstitialClicked;
    later.After(0.0, [&clicked, info] { clicked.Invoke(info.AdUnitIdentifier, info); });
}

void LocalAdNetwork::CreateBannerAtBottomCenter(const std::string& adUnitId) {
    // There is one banner: creating another replaces the unit, and ShowBanner and HideBanner
    // ignore ids other than the latest.
    bannerUnit = adUnitId;
    later.After(settings.loadSeconds, [this, adUnitId] { BannerLoaded.Invoke(adUnitId, Info(adUnitId, {})); });
}

void LocalAdNetwork::SetBannerBackgroundColor(const std::string&, const Color& color) {
    // Kept even while no banner is up, so that the next ShowBanner opens with it.
    bannerBackground = color;
    if (StandInBanner* b = banner.Get()) b->SetBackground(color);
}

void LocalAdNetwork::ShowBanner(const std::string& adUnitId) {
    if (bannerShown || adUnitId != bannerUnit) return;
    bannerShown = true;
    ScheduleBannerRevenue(++bannerGeneration);
    const std::weak_ptr<int> alive = lifetime;
    banner = StandInBanner::Open(bannerBackground, "Starcut  \u00b7  house ad of " + settings.networkName, [this, alive] {
        if (!alive.expired()) ClickBanner();
    });
}

void LocalAdNetwork::ScheduleBannerRevenue(int generation) {
    if (settings.bannerRefreshSeconds <= 0.0) return;
    later.After(settings.bannerRefreshSeconds, [this, generation] {
        // The generation ends timers left from an earlier show. The first show runs as 1, a hide
        // makes it 2 and the next show 3; the old timer then finds bannerShown true again but 1 !=
        // 3, and stops. Without this, each quick hide and show would add another chain of
        // payments.
        if (!bannerShown || generation != bannerGeneration) return;
        BannerRevenuePaid.Invoke(bannerUnit, Info(bannerUnit, {}));
        // Each payment sets up the next, so the first comes one full interval after the show. If a
        // handler of the event hides the banner, the next timer stops at the check.
        ScheduleBannerRevenue(generation);
    });
}

void LocalAdNetwork::HideBanner(const std::string& adUnitId) {
    if (adUnitId != bannerUnit) return;
    bannerShown = false;
    ++bannerGeneration;
    if (StandInBanner* b = banner.Get()) b->Dismiss();
    banner = nullptr;
}

void LocalAdNetwork::ClickBanner() {
    if (!bannerShown) return;
    const AdInfo info = Info(bannerUnit, {});
    later.After(0.0, [this, info] { BannerClicked.Invoke(info.AdUnitIdentifier, info); });
}

void LocalAdNetwork::ShowMediationDebugger() {
    Log::Info(fmt::format("LocalAdNetwork mediation debugger: initialised {}, country {}, fill rate {}, "
                          "interstitial loads {}, shows {}",
                          initialized, settings.countryCode, settings.fillRate, interstitial.loads, interstitial.shows));
}

void LocalAdNetwork::ShowCreativeDebugger() {
    Log::Info(fmt::format("LocalAdNetwork creative debugger: network {}, revenue per impression {}, on screen {}",
                          settings.networkName, settings.revenuePerImpression, FullScreenOnScreen()));
}

}  // namespace Engine::Sdk
