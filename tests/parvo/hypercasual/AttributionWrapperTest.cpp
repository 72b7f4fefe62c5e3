/*
 * Drives the attribution wrapper against a local SDK that answers after a set delay, or not at
 * all. The wrapper needs its SDK before ManualStart, which takes the app token from the key set
 * and starts the SDK with it; running frames then brings the answer. Revenue and events go through
 * the wrapper to the SDK, where the cases read them back. The first case also records the log, to
 * show that neither the token nor an ad unit id gets into it.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/sdk/LocalAttributionSdk.h"
#include "parvo/hypercasual/AdKeys.h"
#include "parvo/hypercasual/AttributionWrapper.h"
#include "parvo/hypercasual/DataDirFixture.h"

using namespace Engine;
using Engine::Sdk::AttributionSdk;
using Engine::Sdk::LocalAttributionSdk;
using Parvo::HyperCasual::AttributionWrapper;

namespace {

class AttributionWrapperTest : public DataDirTest {
protected:
    // Returns a wrapper that is connected but not started, so the caller can prepare settings
    // before ManualStart. Each call replaces the fixture's SDK with a new one.
    AttributionWrapper* Wrapper(LocalAttributionSdk::Settings settings) {
        sdk = std::make_shared<LocalAttributionSdk>(settings);
        auto* wrapper = GameObject::Create("Attribution")->AddComponent<AttributionWrapper>();
        wrapper->SetSdk(sdk);
        return wrapper;
    }
    std::shared_ptr<LocalAttributionSdk> sdk;
};

}  // namespace

TEST_F(AttributionWrapperTest, AnOrganicInstallIsReportedAfterTheDelayAndLoggedWithoutTheToken) {
    LogRecorder log;
    LocalAttributionSdk::Settings settings;
    settings.attributionSeconds = 1.0;
    AttributionWrapper* wrapper = Wrapper(settings);
    wrapper->ManualStart();
    ASSERT_TRUE(sdk->Started());
    EXPECT_EQ(sdk->StartConfig().environment, "production");
    EXPECT_TRUE(sdk->StartConfig().allowSuppressLogLevel);
    // Kept as a copy for the search through the log at the end.
    const std::string token = sdk->StartConfig().appToken;
    // The key set returns an optional, and a string equals it only if it holds a value, so a
    // missing token fails here too.
    EXPECT_EQ(token, Parvo::AdKeys::Instantiate()->AttributionAppToken());

    // The two runs lie on either side of the 1.0 s delay: nothing at 0.9 s, the answer by 1.1 s.
    RunSeconds(0.9);
    EXPECT_FALSE(wrapper->Attribution());
    RunSeconds(0.2);
    ASSERT_TRUE(wrapper->Attribution());
    EXPECT_EQ(wrapper->Attribution()->Network, "Organic");
    EXPECT_EQ(wrapper->Attribution()->TrackerName, "Organic");
    EXPECT_EQ(wrapper->Attribution()->AdId, "");  // the SDK has no ad id
    // Fields without a value still print their label, and a missing cost prints as 0.
    EXPECT_EQ(wrapper->Attribution()->ToString(),
              "[AttributeionInfo]\n\tAdId: \n\tNetwork: Organic\n\tAdGroup: \n\tCampaign: \n\tCreative: \n\tClickLabel: "
              "\n\tTrackerName: Organic\n\tTrackerToken: organic\n\tCostType: \n\tCostAmount: 0\n\tCostCurrency: "
              "\n\tSocialInstallReferrer: ");
    EXPECT_TRUE(log.Contains(LogType::Log, "[AttributeionInfo]"));

    // Asking again answers with the same record on a later frame.
    wrapper->CheckNewAttStatus();
    EXPECT_TRUE(log.Contains(LogType::Log, "CheckNewAttStatus"));

    wrapper->SendAdRevenueEvent(0.0125, "HouseAds", "0123456789abcdef", "between_levels");
    // An empty event token is dropped: only "abc123" is found among the SDK's events.
    wrapper->SendEvent("");
    wrapper->SendEvent("abc123");
    ASSERT_EQ(sdk->Revenues().size(), 1u);
    const AttributionSdk::AdRevenue& revenue = sdk->Revenues()[0];
    // The source and the currency are not arguments of SendAdRevenueEvent; the wrapper adds them.
    EXPECT_EQ(revenue.source, AttributionSdk::adRevenueSourceMediation);
    EXPECT_EQ(revenue.currency, "USD");
    EXPECT_DOUBLE_EQ(revenue.revenue, 0.0125);
    EXPECT_EQ(revenue.adRevenueUnit, "0123456789abcdef");
    EXPECT_EQ(revenue.adRevenuePlacement, "between_levels");
    EXPECT_EQ(sdk->Events(), std::vector<std::string>{"abc123"});

    // Runs last, so it covers the lines of the start, the answer, the revenue and the events.
    for (const auto& [type, line] : log.lines) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos) << line;
    }
}

TEST_F(AttributionWrapperTest, AnSdkThatNeverInitialisesLeavesTheAttributionEmpty) {
    LocalAttributionSdk::Settings settings;
    settings.initialises = false;
    AttributionWrapper* wrapper = Wrapper(settings);
    wrapper->ManualStart();
    // The mediation SDK's notice must not bring out an attribution that the attribution SDK has
    // not given.
    wrapper->OnMediationSdkInitialized();
    RunSeconds(5.0);
    EXPECT_FALSE(wrapper->Attribution());

    // A destroyed wrapper gets no late answer.
    LocalAttributionSdk::Settings quick;
    quick.attributionSeconds = 0.1;
    AttributionWrapper* gone = Wrapper(quick);
    gone->ManualStart();
    auto keep = sdk;
    // Destroyed before any frame has run, so the answer due after 0.1 s is still on its way.
    Destroy(&gone->Owner());
    // The answer arrives in this stretch, with its receiver gone; a callback still bound to the
    // wrapper would reach a dead object here. Current shows that the SDK did get its result.
    RunSeconds(0.5);
    EXPECT_TRUE(keep->Current());
}

TEST_F(AttributionWrapperTest, WithoutAnAppTokenAttributionStaysOff) {
    LogRecorder log;
    // A readable file without keys, written before ManualStart because the token is looked up
    // there.
    WriteSdkSettings("AdKeys", "{}");
    AttributionWrapper* wrapper = Wrapper({});
    wrapper->ManualStart();
    EXPECT_FALSE(sdk->Started());
    EXPECT_TRUE(log.Contains(LogType::Error, "LocalAttribution: no app token"));
    RunSeconds(3.0);
    EXPECT_FALSE(wrapper->Attribution());
    wrapper->SendAdRevenueEvent(1.0, "n", "u", "p");
    // Revenue sent while the SDK is not started is lost, not kept for later.
    EXPECT_TRUE(sdk->Revenues().empty());
}
