/*
 * Checks the test kit's retention days, its engagement timer and the launcher that creates it. The
 * kit stores its first-open time and one flag bit per handled day as JSON in the player prefs; a
 * new run is played by making another kit after moving the wall clock. Its events go to the
 * SocialEventsWrapper beside it, which queues them while a social SDK initialises and stops
 * queuing once that is complete. Level calls start the kit by themselves, so most cases need no
 * frame.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "parvo/hypercasual/CpiTestKit.h"
#include "parvo/hypercasual/CpiTestKitLauncher.h"
#include "parvo/hypercasual/DataDirFixture.h"
#include "parvo/hypercasual/SocialEventsWrapper.h"

using namespace Engine;
using Parvo::HyperCasual::CpiTestKit;
using Parvo::HyperCasual::CpiTestKitLauncher;
using Parvo::HyperCasual::SocialEventsWrapper;

namespace {

// Thirty-one set bits are the largest positive 32-bit int, so the sign bit stays free.
constexpr int allDays = 0x7FFFFFFF;  // bits 0 … 30

class CpiTestKitTest : public DataDirTest {
protected:
    struct Kit {
        CpiTestKit* kit;
        SocialEventsWrapper* social;
    };
    // A kit as its template builds it, not yet started.
    static Kit MakeKit() {
        auto* object = GameObject::Create("CpiTestKit");
        auto* social = object->AddComponent<SocialEventsWrapper>();
        auto* kit = object->AddComponent<CpiTestKit>();
        // The kit reaches the wrapper through this field, so the reference has to be set before
        // the kit starts.
        kit->socialEvents = social;
        return {kit, social};
    }
    // Starts a new kit (a new run of the game); true when it wrote its record.
    bool StartRun() {
        // With the file gone, its presence afterwards proves that this run saved. The prefs in
        // memory survive, so the new kit still finds the earlier record.
        std::filesystem::remove(Paths::PrefsFile());
        MakeKit().kit->EnsureStarted();
        return std::filesystem::exists(Paths::PrefsFile());
    }
    static nlohmann::json Stored() { return nlohmann::json::parse(PlayerPrefs::GetString(CpiTestKit::saveDataKey)); }
    static void Store(const std::string& text) {
        // Uses the same key as the kit, so the next StartRun reads this text as its record.
        PlayerPrefs::SetString(CpiTestKit::saveDataKey, text);
        PlayerPrefs::Save();
    }
};

}  // namespace

TEST_F(CpiTestKitTest, RetentionDaysAreHandledOnceEachAndStoredWhenTheyChange) {
    EXPECT_TRUE(StartRun());  // first run: day 0
    EXPECT_EQ(Stored()["retentionEventsSentFlags"], 1);
    // The ticks are stored as text, not as a JSON number.
    EXPECT_EQ(Stored()["firstOpenTimeTicks"], std::to_string(startTicks));

    EXPECT_FALSE(StartRun());  // the same day: nothing new, nothing written

    // Half days do not count: 3.5 days make day 3. Days 1 to 3 add 2 + 4 + 8 to the 1 of day 0,
    // which gives 15.
    WallClock::Advance(3.5 * 86400.0);
    EXPECT_TRUE(StartRun());  // days 1 to 3
    EXPECT_EQ(Stored()["retentionEventsSentFlags"], 15);
    EXPECT_FALSE(StartRun());

    // Together with the first 3.5 days this makes 40. The days skipped since day 3 are marked too,
    // up to bit 30.
    WallClock::Advance(36.5 * 86400.0);  // day 40: capped at day 30
    EXPECT_TRUE(StartRun());
    EXPECT_EQ(Stored()["retentionEventsSentFlags"], allDays);
    // Later runs must keep the first-open time; if it moved, the days would be counted from the
    // wrong start.
    EXPECT_EQ(Stored()["firstOpenTimeTicks"], std::to_string(startTicks));
}

TEST_F(CpiTestKitTest, BadRecordsAreLoggedAndNeverStopTheKit) {
    // An unusable time puts the first open so far back that all 31 days are due at once. The other
    // three records come out like a first run, with the flag of day 0 alone.
    const struct {
        const char* stored;
        int flags;
        const char* logged;  // part of the error line, or null
    } cases[] = {
        {R"({"retentionEventsSentFlags": 0, "firstOpenTimeTicks": "soon"})", allDays, nullptr},  // counts from year 1
        {R"({"retentionEventsSentFlags": 3, "firstOpenTimeTicks": ""})", allDays, nullptr},
        {"{not json", 1, "CpiTestKit: the stored record does not parse"},
        {"[1, 2]", 1, "is not a JSON object"},
        {R"({"retentionEventsSentFlags": "x", "firstOpenTimeTicks": "638712864000000000"})", 1, "retentionEventsSentFlags"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        LogRecorder log;
        Store(c.stored);
        // Each of these starts writes a record, so the bad text is replaced and not met again at
        // the next start.
        EXPECT_TRUE(StartRun());
        EXPECT_EQ(Stored()["retentionEventsSentFlags"], c.flags);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(LogType::Error, c.logged));
        }
    }
}

TEST_F(CpiTestKitTest, LevelCallsStartTheKitAndTheEngagementTimerCountsCappedFrames) {
    Kit k = MakeKit();
    // Without this request, the kit's first activity check would complete the wrapper and the
    // queues would stay empty.
    k.social->RequestInitialize();  // a social SDK still initialising: events wait in the queues
    // Starts the kit first, although no frame has run, and then queues the level start.
    k.kit->OnLevelStart();
    EXPECT_TRUE(k.kit->Started());
    EXPECT_EQ(k.social->RetentionEventsRequested(), 1);  // day 0 waits for the SDK
    EXPECT_TRUE(k.social->SessionStartRequested());
    k.kit->OnLevelEnd(true);
    EXPECT_EQ(k.social->LevelStartQueued(), 1);
    EXPECT_EQ(k.social->LevelEndQueued(), 1);
    EXPECT_TRUE(k.social->LevelLoopQueued());

    // Frames of 0.1 s count as 0.05 s: 30 s of engagement take 600 frames.
    Application::SetClock(std::make_unique<VirtualClock>(0.1));
    int frames = 0;
    // The frame limit ends the loop if the timer does not fire.
    while (k.social->EngagementQueued() == 0 && frames < 700) {
        Application::RunFrame();
        ++frames;
    }
    // One frame of tolerance, because adding 0.05 six hundred times in floating point may land
    // just beside 30.
    EXPECT_NEAR(frames, 600, 1);
    // The timer starts over after each report, leaving at most one capped frame.
    EXPECT_NEAR(k.kit->EngagementTime(), 0.0f, 0.05f);

    k.social->OnSocialSdkInitComplete();
    k.social->OnUpdateEngagement();  // once complete, nothing is queued
    // The entry from before stays in the count, and the call after completion adds none.
    EXPECT_EQ(k.social->EngagementQueued(), 1);
}

TEST_F(CpiTestKitTest, WithoutASocialSdkTheFirstActivityCheckCompletesTheWrapper) {
    Kit k = MakeKit();
    k.kit->OnLevelStart();
    EXPECT_TRUE(k.social->InitializeComplete());
    // With no SDK to wait for, day 0 is not requested at all, unlike in the case above.
    EXPECT_EQ(k.social->RetentionEventsRequested(), 0);
    EXPECT_FALSE(k.social->SessionStartRequested());
    k.kit->OnLevelEnd(false);
    EXPECT_EQ(k.social->LevelEndQueued(), 0);
    // The day is padded to two digits.
    EXPECT_EQ(SocialEventsWrapper::RetentionEventName(3), "PvRetention03");
    EXPECT_EQ(SocialEventsWrapper::RetentionEventName(30), "PvRetention30");
}

TEST_F(CpiTestKitTest, TheLauncherCreatesOneKitFromItsTemplate) {
    Resources::Reset();
    for (int i = 0; i < 2; ++i) GameObject::Create("Launcher")->AddComponent<CpiTestKitLauncher>();
    Application::RunFrame();  // both launchers start; the first creates the kit
    std::vector<CpiTestKit*> kits;
    // Only the scene's root objects are searched, so the kit has to be created without a parent.
    for (std::size_t i = 0; i < World::GameScene().RootCount(); ++i)
        if (auto* kit = World::GameScene().GetRoot(i)->GetComponent<CpiTestKit>()) kits.push_back(kit);
    // The second launcher finds the first one's kit and adds none; two kits would each handle the
    // same days and events.
    ASSERT_EQ(kits.size(), 1u);
    // The template has to set this reference, which MakeKit sets by hand.
    EXPECT_TRUE(kits[0]->socialEvents);
    Application::RunFrame();  // the kit's own start
    EXPECT_TRUE(kits[0]->Started());
    EXPECT_EQ(Stored()["retentionEventsSentFlags"], 1);
    Resources::Reset();
}
