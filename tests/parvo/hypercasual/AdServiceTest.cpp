/*
 * Runs the ad service frame by frame against a local ad network whose delays, failures and revenue
 * are set for each case. Start connects analytics to a recording sink, gives the service its
 * network and reachability check, and launches its start routine. Time passes through RunSeconds,
 * which steps the engine and then the service, so loads, waits and shows advance together. The
 * cases then compare three views of the same run: the service's own state, the requests counted by
 * the network and the events that reached the sink.
 */
#include "parvo/hypercasual/AdService.h"

#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/sdk/LocalAdNetwork.h"
#include "engine/ui/Button.h"
#include "parvo/hypercasual/Analytics.h"
#include "parvo/hypercasual/AnalyticsSdkWrapper.h"
#include "parvo/hypercasual/RecordingAnalyticsSdk.h"

using Engine::Application;
using Engine::LogType;
using Engine::Sdk::LocalAdNetwork;
using Parvo::HyperCasual::AdService;
using Parvo::HyperCasual::Analytics;

namespace {

// Holds the parts of one run. The service is a raw pointer to an engine component, so it must not
// be used between Restart and the next Start.
class AdServiceTest : public EngineTest {
protected:
    std::shared_ptr<RecordingAnalyticsSdk> sink = std::make_shared<RecordingAnalyticsSdk>();
    std::shared_ptr<Analytics> analytics = std::make_shared<Analytics>(nullptr);
    std::shared_ptr<LocalAdNetwork> network;
    AdService* ads = nullptr;
    // Counts calls of the callback given to CoStart. Restart does not set it back to zero.
    int attributionChecks = 0;
    // The service asks through a lambda that reads this field, so a case can cut or restore the
    // network in the middle of a run.
    bool reachable = true;
    Engine::Button* emergencyButton = nullptr;  // given to the service when set before Start

    void Start(LocalAdNetwork::Settings settings = {}, AdService::AdUnitIds keys = {"inter", "reward", "banner"}) {
        analytics->SetAnalyticsSdk(Parvo::HyperCasual::AnalyticsSdkWrapper::Create(false, sink));
        // Answers the SDK check before the service exists, so that its events pass straight to the
        // sink instead of waiting in the analytics queue.
        sink->CompleteCheck();
        network = std::make_shared<LocalAdNetwork>(settings);
        ads = Engine::GameObject::Create("AdService")->AddComponent<AdService>();
        ads->SetAdNetwork(network);
        ads->SetNetworkReachability([this] { return reachable; });
        if (emergencyButton) ads->emergencyNextButton = Engine::Ref<Engine::Button>(emergencyButton);
        // The routine goes on with the frames, so Start can return before the service is ready.
        ads->StartCoroutine(ads->CoStart([this] { ++attributionChecks; }, analytics, keys));
    }
    // A fresh engine for the next case; stand-ins go first, since frame-service ids restart.
    void Restart() {
        network.reset();
        ResetEngine();
        // A new sink keeps the events of the previous case out of the next one's counts.
        sink = std::make_shared<RecordingAnalyticsSdk>();
        analytics = std::make_shared<Analytics>(nullptr);
    }
    // Frames with the service stepped as the system service does.
    void RunSeconds(double seconds) {
        // Rounds to whole frames at 60 per second: 0.9 s is 54 frames and 0.2 s is 12. Truncating
        // could lose a frame when the product falls just below a whole number.
        const int frames = static_cast<int>(std::lround(seconds * 60.0));
        for (int i = 0; i < frames; ++i) {
            Application::RunFrame();
            ads->ManualUpdate();
        }
    }
    void RunUntil(const std::function<bool()>& done, double limitSeconds = 600.0) {
        // The condition is tested before each frame, so nothing runs if it already holds. The
        // default limit is 36000 frames.
        for (int i = 0; i < limitSeconds * 60 && !done(); ++i) RunSeconds(1.0 / 60.0);
        // On a timeout this leaves only the helper, and the test body goes on. The condition is
        // evaluated again here, so it has to bear a repeated call without a frame in between.
        ASSERT_TRUE(done()) << "not reached within " << limitSeconds << " s";
    }
    // Starts the interstitial routine; it runs on with the frames.
    Engine::RoutineHandle ShowInterstitial() { return ads->StartCoroutine(ads->CoShowInterstitial("after_level")); }
};

TEST_F(AdServiceTest, StartsTheSdkThenKeepsAnInterstitialLoaded) {
    Start();
    // The default start takes about a second: 54 frames are too few and 66 are enough.
    RunSeconds(0.9);
    EXPECT_FALSE(ads->Ready());
    RunSeconds(0.2);
    EXPECT_TRUE(ads->Ready());
    EXPECT_EQ(attributionChecks, 1);
    RunSeconds(2.0);
    EXPECT_TRUE(ads->InterstitialReady());
    EXPECT_FALSE(ads->RewardedReady()) << "no rewarded load before LoadRewarded";
    // Once an ad is loaded, the service does not ask for another until it has been used.
    EXPECT_EQ(network->InterstitialLoadRequests(), 1);
    EXPECT_FALSE(ads->IsInChina());
}

TEST_F(AdServiceTest, AnSdkThatNeverStartsLoadsNothing) {
    // The two failures differ in Ready: a start that gives no answer leaves it false, while one
    // that throws turns it true although no ad can be loaded. Ready therefore means that the start
    // is over, not that it worked.
    const struct {
        const char* name;
        LocalAdNetwork::Settings settings;
        bool ready;
        LogType logged;
        const char* text;
    } cases[] = {
        {"never initialises", {.initializationSeconds = -1.0}, false, LogType::Warning, "never to finish"},
        {"throws", {.initializationThrows = true}, true, LogType::Exception, "the mediation SDK failed to start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Created after Restart, so the lines belong to this case alone.
        LogRecorder log;
        Start(c.settings);
        RunSeconds(30.0);
        EXPECT_EQ(ads->Ready(), c.ready);
        EXPECT_TRUE(log.Contains(c.logged, c.text));
        EXPECT_EQ(network->LoadRequests(), 0);
        EXPECT_EQ(attributionChecks, 0);
        // A show request must be harmless in both states.
        ShowInterstitial();
        RunSeconds(0.1);
        EXPECT_FALSE(ads->Playing());
    }
}

TEST_F(AdServiceTest, LoadFailuresBackOffUpToSixtyFourSeconds) {
    LogRecorder log;
    // Seven loads fail and the eighth works. The waits add up to 190 s and the eight loads to 4 s,
    // about 194 s in all, which fits the 400 s limit below.
    Start({.initializationSeconds = 0.0, .loadSeconds = 0.5, .failLoads = 7});
    std::vector<double> failureTimes;
    int seen = 0;
    // Called once per frame, so the time noted for a failure is exact to a frame. The counter
    // lives outside the lambda, so each log line is looked at once.
    RunUntil([&] {
        for (; seen < static_cast<int>(log.lines.size()); ++seen)
            if (log.lines[seen].second.starts_with("Interstitial Load Failed: ")) failureTimes.push_back(Engine::Time::UnscaledTime());
        return ads->InterstitialReady();
    }, 400.0);
    ASSERT_EQ(failureTimes.size(), 7u);
    // The wait doubles with each failure, from 2 s up to 64 s at the sixth; the seventh stays
    // there instead of reaching 128 s. Whole floats are formatted without a decimal point, which
    // gives "t=2" in the log text.
    const float waits[] = {2, 4, 8, 16, 32, 64, 64};
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(log.Contains(LogType::Log, fmt::format("Interstitial Load Failed: {} t={}", i + 1, waits[i])));
    // From one failure to the next: the wait, then the load's latency (to a frame).
    for (std::size_t i = 1; i < failureTimes.size(); ++i)
        EXPECT_NEAR(failureTimes[i] - failureTimes[i - 1], waits[i - 1] + 0.5, 1.5 / 60.0) << "after failure " << i;
    EXPECT_EQ(network->InterstitialLoadRequests(), 8);
}

TEST_F(AdServiceTest, WithoutANetworkEveryAttemptWaitsTwoSeconds) {
    LogRecorder log;
    reachable = false;
    Start({.initializationSeconds = 0.0});
    RunSeconds(7.0);
    // The reachability check comes before the request, so an offline attempt does not get as far
    // as the ad network.
    EXPECT_EQ(network->LoadRequests(), 0);
    EXPECT_TRUE(log.Contains(LogType::Log, "Interstitial Load Failed: 1 t=2"));
    // Several attempts fit into 7 s, yet the failure count does not reach 2. If it did, the wait
    // would grow to 4 s and ads would come back later once the network returns.
    EXPECT_FALSE(log.Contains(LogType::Log, "Interstitial Load Failed: 2"));
    reachable = true;
    // Leaves room for what remains of the current 2 s wait and for the load after it.
    RunSeconds(3.5);
    EXPECT_TRUE(ads->InterstitialReady());
}

TEST_F(AdServiceTest, ShowsAnInterstitialAndReportsRevenueAndOneClick) {
    Start({.initializationSeconds = 0.0, .showSeconds = 3.0, .revenuePerImpression = 0.02});
    RunUntil([&] { return ads->InterstitialReady(); });
    const auto routine = ShowInterstitial();
    EXPECT_TRUE(ads->Playing());
    RunSeconds(0.5);
    // Two clicks on one impression give a single pv_ad_click below.
    network->Click();
    network->Click();
    // A second request while one plays changes nothing.
    ads->StartCoroutine(ads->CoShowInterstitial("again"));
    RunSeconds(0.5);
    // One second into a 3 s show, the second request has neither ended nor replaced the first
    // routine.
    EXPECT_TRUE(routine.Running());
    RunUntil([&] { return !routine.Running(); }, 5.0);
    EXPECT_FALSE(ads->Playing());
    EXPECT_TRUE(ads->LastAdShown());
    EXPECT_FALSE(ads->AnyVisible());
    EXPECT_EQ(network->InterstitialShows(), 1);
    // Revenue comes before the click made at 0.5 s, so it is reported early in the show and not at
    // its end. The ignored second request adds no event of its own.
    EXPECT_EQ(sink->EventNames(), (std::vector<std::string>{"pv_revenue", "pv_ad_click"}));
    EXPECT_EQ(std::get<std::string>(sink->calls[1].parameters.at(0).value), "interstitial");
    RunSeconds(2.0);
    EXPECT_TRUE(ads->InterstitialReady()) << "the next one is loaded after the show";
}

TEST_F(AdServiceTest, NothingLoadedOrAFailedDisplayEndsAtOnce) {
    // Only the first display fails, so the show after it can run through.
    Start({.initializationSeconds = 0.0, .failDisplays = 1, .revenuePerImpression = 0.0});
    // Long enough for the SDK to start, too short for the first load to finish.
    RunSeconds(0.1);
    ASSERT_FALSE(ads->InterstitialReady());
    ShowInterstitial();
    EXPECT_FALSE(ads->Playing());
    // The request ends without playing, but it is reported, so missed shows can be counted.
    EXPECT_EQ(sink->EventNames(), (std::vector<std::string>{"pv_interstitial_not_ready"}));

    RunUntil([&] { return ads->InterstitialReady(); });
    const auto routine = ShowInterstitial();
    // A failed display must release the routine within two frames; otherwise whoever waits for it
    // would hang.
    RunSeconds(2.0 / 60.0);
    EXPECT_FALSE(routine.Running());
    EXPECT_FALSE(ads->LastAdShown());
    ASSERT_EQ(sink->EventNames().size(), 2u);
    EXPECT_EQ(std::get<std::string>(sink->calls[1].parameters.at(0).value), "AddService.InterstitialDisplayFailed");

    // A shown ad with no revenue reports none.
    RunUntil([&] { return ads->InterstitialReady(); });
    const auto shown = ShowInterstitial();
    RunUntil([&] { return !shown.Running(); }, 5.0);
    EXPECT_TRUE(ads->LastAdShown());
    EXPECT_EQ(sink->EventNames().size(), 2u);
}

// The button shows only once the ad has played for the wait time; a click on it ends the wait.
TEST_F(AdServiceTest, TheEmergencyButtonReleasesAnAdThatNeverEnds) {
    emergencyButton = Engine::GameObject::Create("EmergencyNext")->AddComponent<Engine::Button>();
    // A negative show time makes an ad that does not end by itself, so nothing but the button can
    // finish the routine.
    Start({.initializationSeconds = 0.0, .showSeconds = -1.0});
    // No frame has run yet: the service hides the button in the first step of its start routine.
    EXPECT_FALSE(emergencyButton->Owner().ActiveSelf());
    RunUntil([&] { return ads->InterstitialReady(); });
    const auto routine = ShowInterstitial();
    // The wait time is about 5 s: at 4.9 s the button is still hidden, and at 5.1 s it is on.
    RunSeconds(4.9);
    EXPECT_FALSE(ads->AnyVisible());
    EXPECT_FALSE(emergencyButton->Owner().ActiveSelf());
    RunSeconds(0.2);
    EXPECT_TRUE(ads->AnyVisible());
    EXPECT_TRUE(emergencyButton->Owner().ActiveSelf());
    EXPECT_TRUE(routine.Running());
    emergencyButton->Click();
    RunSeconds(1.0 / 60.0);
    EXPECT_FALSE(routine.Running());
    // An ad released by the button counts as shown, like one that ended normally.
    EXPECT_TRUE(ads->LastAdShown());
    EXPECT_FALSE(ads->AnyVisible());
    EXPECT_FALSE(emergencyButton->Owner().ActiveSelf());
}

TEST_F(AdServiceTest, RewardedAdsLoadOnRequestAndStopAfterAReward) {
    // The single failure is used up by the interstitial's first load, so the rewarded load that
    // follows succeeds.
    Start({.initializationSeconds = 0.0, .failLoads = 1, .showSeconds = 1.0});
    RunSeconds(0.1);
    ads->LoadRewarded();
    // The interstitial's first load failed; its countdown waits while the rewarded one is queued.
    RunSeconds(1.5);
    const float paused = ads->InterstitialLoadTimer();
    ASSERT_GT(paused, 0.0f);
    RunUntil([&] { return ads->RewardedReady(); });
    EXPECT_GT(ads->InterstitialLoadTimer(), paused - 1.2f);
    const auto routine = ads->StartCoroutine(ads->CoShowRewarded());
    RunUntil([&] { return !routine.Running(); }, 3.0);
    EXPECT_TRUE(ads->LastRewardedReceived());
    // A timer at or below timerOff means that no load is planned. Interstitials reload by
    // themselves after a show, but each rewarded ad has to be asked for with LoadRewarded, as the
    // next lines do.
    EXPECT_LE(ads->RewardedLoadTimer(), AdService::timerOff);
    ads->LoadRewarded();
    RunUntil([&] { return ads->RewardedReady(); }, 3.0);
}

TEST_F(AdServiceTest, TheBannerShowsOnItsFirstLoadAndCountsOneClickPerPaidImpression) {
    Start({.initializationSeconds = 0.0, .bannerRefreshSeconds = 10.0});
    RunSeconds(1.0);
    EXPECT_TRUE(network->BannerShown());
    EXPECT_EQ(network->BannerBackground(), (Engine::Color{0.75f, 0.75f, 0.75f, 0.75f}));
    // The second click falls on the same impression and is not counted.
    network->ClickBanner();
    network->ClickBanner();
    RunSeconds(10.0);  // one paid impression: clicks count again
    network->ClickBanner();
    RunSeconds(0.1);
    // The first load brings no pv_revenue; the one between the clicks comes with the refresh after
    // 10 s. Of the three clicks, the first and the third are reported.
    EXPECT_EQ(sink->EventNames(), (std::vector<std::string>{"pv_ad_click", "pv_revenue", "pv_ad_click"}));
    EXPECT_EQ(std::get<std::string>(sink->calls[1].parameters.at(0).value), "banner");
    ads->HideBanner();
    RunSeconds(1.0 / 60.0);
    EXPECT_FALSE(network->BannerShown());
}

TEST_F(AdServiceTest, CountryCodesOfChinaSilenceAnalytics) {
    const struct {
        // Two-letter and three-letter codes and the plain country name are recognised, also in
        // lower case for "cn". An empty code counts as outside China.
        const char* code;
        bool china;
    } cases[] = {{"JP", false}, {"cn", true}, {"CHN", true}, {"China", true}, {"US", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Restart();
        Start({.initializationSeconds = 0.0, .countryCode = c.code});
        RunSeconds(0.1);
        EXPECT_EQ(ads->IsInChina(), c.china);
    }
}

TEST_F(AdServiceTest, WithoutKeysNothingIsLoadedOrShown) {
    // Default ids are empty. The start still completes, but no load is requested.
    Start({.initializationSeconds = 0.0}, AdService::AdUnitIds{});
    RunSeconds(5.0);
    EXPECT_TRUE(ads->Ready());
    EXPECT_EQ(network->LoadRequests(), 0);
    ShowInterstitial();
    EXPECT_FALSE(ads->Playing());
    // Unlike a show before the load is done, a show without an ad unit id does not even report
    // pv_interstitial_not_ready.
    EXPECT_TRUE(sink->calls.empty());
}

}  // namespace
