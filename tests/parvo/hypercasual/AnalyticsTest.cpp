/*
 * Follows events and user properties from Analytics through the wrapper to a recording SDK.
 * Analytics holds them until it has a wrapper and the SDK's dependency check is answered; then the
 * user properties go first and the events follow in the order they were added. If the wrapper can
 * never become ready, the queue is emptied instead. The recorder keeps accepted properties and
 * events in one list, so an index into its calls also proves the order between the two kinds.
 */
#include "parvo/hypercasual/Analytics.h"

#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "parvo/hypercasual/AnalyticsSdkWrapper.h"
#include "parvo/hypercasual/RecordingAnalyticsSdk.h"

using Parvo::HyperCasual::Analytics;
using Parvo::HyperCasual::AnalyticsSdkWrapper;
using Param = Analytics::Param;
using Status = Engine::Sdk::AnalyticsSdk::DependencyStatus;

namespace {

// std::get throws if the value holds another type, so a parameter sent with the wrong type fails
// the test.
std::string StringOf(const Engine::Sdk::AnalyticsSdk::Parameter& p) { return std::get<std::string>(p.value); }

class AnalyticsTest : public EngineTest {
protected:
    // Shared with the wrapper, so a case can answer the check and read the calls after handing it
    // over.
    std::shared_ptr<RecordingAnalyticsSdk> sdk = std::make_shared<RecordingAnalyticsSdk>();
    Analytics analytics{nullptr};

    // Connecting does not make the wrapper ready: events stay queued until the case calls
    // CompleteCheck.
    void Connect(bool dummy = false) { analytics.SetAnalyticsSdk(AnalyticsSdkWrapper::Create(dummy, sdk)); }
};

TEST_F(AnalyticsTest, EventsQueuedBeforeTheSdkIsReadyFollowTheUserPropertiesInOrder) {
    sdk->requireUserPropertiesFirst = true;
    analytics.AddEvent(std::optional<std::string>("pv_first_open"), Analytics::Params({Param("install_time", 7)}));
    analytics.AddEvent(Analytics::EventType::LevelStart, Analytics::Params({Param("total_play_time", 1.5)}));
    analytics.TrySend();  // no wrapper yet
    Connect();
    analytics.AddEvent(std::optional<std::string>("pv_store_review"));
    analytics.SetUserProperty({{"test_group_0", "LevelTable_20"}, {"test_group_1", "AdInterval_30"}});
    EXPECT_TRUE(sdk->calls.empty()) << "nothing leaves while the SDK initialises";
    // Counts the three events; the two waiting user properties are not part of it.
    EXPECT_EQ(analytics.QueuedCount(), 3u);

    sdk->CompleteCheck(Status::Available);
    analytics.TrySend();
    // Two user properties and three events, so the first event is at index 2.
    ASSERT_EQ(sdk->calls.size(), 5u);
    EXPECT_EQ(sdk->calls[0].name, "test_group_0");
    EXPECT_EQ(sdk->calls[1].value, "AdInterval_30");
    EXPECT_EQ(sdk->EventNames(), (std::vector<std::string>{"pv_first_open", "level_start", "pv_store_review"}));
    // An int parameter reaches the SDK as a 64-bit integer.
    EXPECT_EQ(std::get<std::int64_t>(sdk->calls[2].parameters.at(0).value), 7);
    EXPECT_EQ(analytics.QueuedCount(), 0u);

    // User properties are offered once per run.
    analytics.SetUserProperty({{"test_group_0", "LevelTable_23"}});
    // The count is unchanged, so the second set was dropped and not queued.
    EXPECT_EQ(sdk->calls.size(), 5u);
}

TEST_F(AnalyticsTest, AWrapperThatIsNeverReadyDropsEverything) {
    const struct {
        const char* name;
        bool dummy;
        // Empty for the dummy, whose check is not started and so has nothing to answer.
        std::optional<Status> answer;
    } cases[] = {{"dummy", true, std::nullopt}, {"dependencies missing", false, Status::UnavailableMissing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, since checksStarted and calls would otherwise carry over.
        sdk = std::make_shared<RecordingAnalyticsSdk>();
        Analytics local{nullptr};
        // Queued before the wrapper is known, so the case also covers entries that were already
        // waiting.
        local.AddEvent(std::optional<std::string>("pv_first_open"));
        local.SetUserProperty({{"test_group_0", "x"}});
        local.SetAnalyticsSdk(AnalyticsSdkWrapper::Create(c.dummy, sdk));
        LogRecorder log;
        if (c.answer) {
            sdk->CompleteCheck(*c.answer);
        }
        EXPECT_EQ(sdk->checksStarted, c.dummy ? 0 : 1);
        local.TrySend();
        local.AddEvent(Analytics::EventType::LevelEnd);
        // Neither the old event nor the one just added stays behind; otherwise the queue would
        // grow for the whole run.
        EXPECT_EQ(local.QueuedCount(), 0u);
        EXPECT_TRUE(sdk->calls.empty());
        if (c.answer) {
            EXPECT_TRUE(log.Contains(Engine::LogType::Error, "UnavailableMissing"));
        }
    }
}

TEST_F(AnalyticsTest, EventAndParameterNames) {
    Connect();
    sdk->CompleteCheck();
    // A predefined type brings its own name, so the one passed here has no effect. Null parameters
    // give an empty list, just as an empty Params does in the next call.
    analytics.AddEvent(Analytics::EventType::LevelStart, std::optional<std::string>("ignored"), nullptr);
    analytics.AddEvent(Analytics::EventType::LevelEnd, Analytics::Params({}));
    analytics.AddEvent(Analytics::EventType::AppOpen);
    analytics.AddEvent(std::optional<std::string>(), Analytics::Params({Param("a", 1)}));  // custom without a name
    analytics.AddEvent(std::optional<std::string>("pv_named"),
                       Analytics::Params({Param(Analytics::ParamType::Index, 3), Param(Analytics::ParamType::LevelName, "L1"),
                                          Param(std::optional<std::string>(), 2.0), Param("f", 0.25)}));
    // Five events were added and four arrive: the custom one without a name is dropped whole,
    // whereas a nameless parameter costs only itself.
    EXPECT_EQ(sdk->EventNames(), (std::vector<std::string>{"level_start", "level_end", "app_open", "pv_named"}));
    EXPECT_TRUE(sdk->calls[0].parameters.empty());
    EXPECT_TRUE(sdk->calls[1].parameters.empty());
    const auto& named = sdk->calls[3].parameters;
    ASSERT_EQ(named.size(), 3u) << "the parameter without a name is left out";
    EXPECT_EQ(named[0].name, "index");
    EXPECT_EQ(named[1].name, "level_name");
    EXPECT_EQ(StringOf(named[1]), "L1");
    EXPECT_EQ(named[2].name, "f");
    EXPECT_DOUBLE_EQ(std::get<double>(named[2].value), 0.25);
}

// The limit counts characters, not bytes. A hundred kana take 300 bytes and are cut to 99
// characters, 297 bytes; a limit of 99 bytes would leave 33 of them.
TEST(AnalyticsParam, StringsAreCutAtNinetyNineCharacters) {
    const std::string kana = "刀";  // three bytes in UTF-8
    std::string longKana;
    for (int i = 0; i < 100; ++i) longKana += kana;
    const struct {
        std::optional<std::string> value;
        // Measured in bytes because size() on a std::string counts bytes. A missing value becomes
        // an empty string, 99 letters pass unchanged and 100 lose one.
        std::size_t expectedBytes;
    } cases[] = {
        {std::nullopt, 0}, {std::string(99, 'a'), 99}, {std::string(100, 'a'), 99}, {std::string(150, 'b'), 99},
        {longKana, 99 * kana.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value->size() : 0);
        const Param byName("message", c.value);
        const Param byType(Analytics::ParamType::LevelName, c.value);
        EXPECT_EQ(byName.StringValue.size(), c.expectedBytes);
        // Both constructors have to cut alike, whether the parameter is named by text or by type.
        EXPECT_EQ(byType.StringValue, byName.StringValue);
        EXPECT_EQ(byName.ValueType, Analytics::ValueType::String);
        EXPECT_EQ(byName.IntValue, 0);
        if (c.value) {
            // The beginning is kept and the end is cut off.
            EXPECT_EQ(c.value->substr(0, c.expectedBytes), byName.StringValue);
        }
    }
}

TEST_F(AnalyticsTest, AFailingCallIsLoggedAndTheRestCarryOn) {
    // The recorder refuses these two names, one user property and one event, and does not add them
    // to its calls.
    sdk->rejected = {"pv_bad", "test_group_0"};
    Connect();
    sdk->CompleteCheck();
    LogRecorder log;
    analytics.SetUserProperty({{"test_group_0", "a"}, {"test_group_1", "b"}});
    analytics.AddEvent(std::optional<std::string>("pv_bad"));
    analytics.AddEvent(std::optional<std::string>("pv_good"));
    EXPECT_EQ(sdk->EventNames(), (std::vector<std::string>{"pv_good"}));
    // One property and one event get through, so a failure stops neither the rest of its own kind
    // nor what comes later.
    ASSERT_EQ(sdk->calls.size(), 2u);
    EXPECT_EQ(sdk->calls[0].name, "test_group_1");
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "rejected pv_bad"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "rejected test_group_0"));
}

TEST_F(AnalyticsTest, RevenueReachesAnalyticsAndAttribution) {
    struct Report {
        double revenue;
        std::string network, unit, placement;
    };
    std::vector<Report> reports;
    // Receives the revenue meant for attribution. It copies the strings into the report, so they
    // can be checked after the call.
    Analytics withAttribution([&reports](double r, const std::string& n, const std::string& u, const std::string& p) {
        reports.push_back({r, n, u, p});
    });
    withAttribution.SetAnalyticsSdk(AnalyticsSdkWrapper::Create(false, sdk));
    sdk->CompleteCheck();
    // The first argument is the placement for analytics and the last is the one for attribution,
    // so the two reports of one payment carry different placements.
    withAttribution.AddRevenueEvent("interstitial", 0.012, "HouseAds", "unit", "mediation");
    withAttribution.AddErrorEvent("AddService.InterstitialDisplayFailed");
    ASSERT_EQ(sdk->EventNames(), (std::vector<std::string>{"pv_revenue", "pv_error"}));
    const auto& revenue = sdk->calls[0].parameters;
    // Analytics gets the placement and the amount; the network and unit go to the callback alone.
    ASSERT_EQ(revenue.size(), 2u);
    EXPECT_EQ(revenue[0].name, "placement");
    EXPECT_EQ(StringOf(revenue[0]), "interstitial");
    EXPECT_DOUBLE_EQ(std::get<double>(revenue[1].value), 0.012);
    EXPECT_EQ(StringOf(sdk->calls[1].parameters.at(0)), "AddService.InterstitialDisplayFailed");
    // The error event sent after the revenue did not reach the attribution callback.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].unit, "unit");
    EXPECT_EQ(reports[0].placement, "mediation");
}

}  // namespace
