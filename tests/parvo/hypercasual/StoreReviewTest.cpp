/*
 * Runs the review flow of StoreReview against a local service, frame by frame, and compares the
 * log lines, the launch count and the completion callback with a table. The service is static
 * state of StoreReview: each case installs its own, and TearDown clears it before the base fixture
 * is torn down. A second test loads the local service's settings from a JSON file.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/sdk/LocalReviewService.h"
#include "parvo/hypercasual/DataDirFixture.h"
#include "parvo/hypercasual/StoreReview.h"

using namespace Engine;
using Engine::Sdk::LocalReviewService;
using Engine::Sdk::ReviewService;
using Parvo::HyperCasual::StoreReview;

namespace {

class StoreReviewTest : public DataDirTest {
protected:
    void TearDown() override {
        StoreReview::SetService(nullptr);
        DataDirTest::TearDown();
    }
    // Adds no behaviour; it gives the review coroutine a component to run on.
    struct Runner : Component {};
};

}  // namespace

TEST_F(StoreReviewTest, RequestsThenLaunchesTheFlowAndLogsEachStep) {
    using E = ReviewService::Error;
    const struct {
        E requestError, launchError;
        std::vector<std::string> lines;  // in order
        int launches;
    } cases[] = {
        {E::NoError, E::NoError,
         {"CoAndroidReview: RequestReviewFlow()", "CoAndroidReview: LauncheReviewFlow()", "CoAndroidReview end : NoError"}, 1},
        {E::NetworkError, E::NoError, {"CoAndroidReview: RequestReviewFlow()", "RequestReviewFlow Error: NetworkError"}, 0},
        {E::NoError, E::Internal,
         {"CoAndroidReview: RequestReviewFlow()", "CoAndroidReview: LauncheReviewFlow()", "LaunchReviewFlow Error: Internal",
          "CoAndroidReview end : Internal"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back());
        LocalReviewService::Settings settings;
        settings.requestError = c.requestError;
        settings.launchError = c.launchError;
        auto service = std::make_shared<LocalReviewService>(settings);
        StoreReview::SetService(service);
        LogRecorder log;
        auto* runner = GameObject::Create("Runner")->AddComponent<Runner>();
        int completed = 0;
        const RoutineHandle routine = StoreReview::RequestReview(*runner, [&completed] { ++completed; });
        // The flow advances only with frames. The limit of 120 turns a routine that hangs into a
        // failed check below instead of an endless loop.
        for (int i = 0; i < 120 && routine.Running(); ++i) Application::RunFrame();
        EXPECT_FALSE(routine.Running());
        // The callback comes exactly once on success and on either failure, so a caller that waits
        // for it goes on.
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(service->Requests(), 1);
        EXPECT_EQ(service->Launches(), c.launches);
        std::vector<std::string> framework;
        // The local service logs lines of its own; without them the list holds only the flow's own
        // lines, in order.
        for (const auto& [type, line] : log.lines)
            if (line.find("LocalReview") == std::string::npos) framework.push_back(line);
        EXPECT_EQ(framework, c.lines);
    }
}

TEST_F(StoreReviewTest, TheLocalServiceReadsItsSettingsFile) {
    LogRecorder log;
    WriteSdkSettings("Review", R"({"requestSeconds": 0, "launchSeconds": 0, "requestError": "ServiceUnavailable",
                                   "launchError": "Sideways"})");
    const auto settings = LocalReviewService::LoadSettings();
    EXPECT_EQ(settings.requestError, ReviewService::Error::ServiceUnavailable);
    // "Sideways" names no error, so the setting becomes Internal and the mistake is logged.
    EXPECT_EQ(settings.launchError, ReviewService::Error::Internal);
    EXPECT_TRUE(log.Contains(LogType::Error, "\"launchError\" should be one of"));
}
