// The game's A/B tests and progress record through the system service, as the game controller
// uses them at start.

#include <gtest/gtest.h>

#include <climits>

#include "game/AbTests.h"
#include "game/SaveData.h"
#include "parvo/hypercasual/SystemServiceFixture.h"

namespace {

class GameServicesTest : public SystemServiceTest {};

// Each device goes through two boots: the first on a fresh store, where groups are assigned and
// progress is saved, the second on what the first left behind.
TEST_F(GameServicesTest, TheGameReadsItsGroupsAndProgressBack) {
    const struct {
        bool vibrator;
        bool vibrationAbsent;
    } devices[] = {{true, false}, {false, true}};
    for (const auto& d : devices) {
        SCOPED_TRACE(d.vibrator);
        Restart();
        // The first device's round ends with level 1 and "Kunai" saved, so the second would fail
        // the checks for 0 and an empty name if that record were still there.
        ForgetStoreFile();
        Engine::PlayerPrefs::Open(Engine::Paths::PrefsFile());
        hasVibrator = d.vibrator;
        AbTests tests;
        Boot(tests.CreateEntries());
        // Either group may be assigned, so the checks below accept both values; the exact ones are
        // compared after the restart.
        tests.FetchAssigned(service->GetAbTestValueList());
        EXPECT_TRUE(tests.LevelTableName() == "20" || tests.LevelTableName() == "23");
        EXPECT_TRUE(tests.AdInterval() == 60.0f || tests.AdInterval() == 30.0f);
        EXPECT_EQ(tests.LevelIndexViewVersion(), 20);
        // The vibration test has a value only on a device with a vibrator.
        EXPECT_EQ(!tests.VibrationVersion().has_value(), d.vibrationAbsent);

        SaveData progress = service->LoadUserData<SaveData>();
        EXPECT_EQ(progress.LevelIndex(), 0);
        EXPECT_EQ(progress.UsingBulletName(), "");
        progress.IncrementLevelIndex();
        progress.SetUsingBulletName("Kunai");
        ASSERT_TRUE(service->SaveUserData(progress));

        Restart();
        // A new object holds nothing from the first boot, so its groups have to come from the
        // service's list.
        AbTests again;
        Boot(again.CreateEntries());
        again.FetchAssigned(service->GetAbTestValueList());
        EXPECT_EQ(again.LevelTableName(), tests.LevelTableName());
        EXPECT_EQ(again.VibrationVersion(), tests.VibrationVersion());
        const SaveData loaded = service->LoadUserData<SaveData>();
        EXPECT_EQ(loaded.LevelIndex(), 1);
        EXPECT_EQ(loaded.UsingBulletName(), "Kunai");
    }
}

TEST(SaveData, ALevelIndexThatDoesNotFitIsAnErrorAndProgressStopsAtTheLast) {
    // Two values are too large for an int even as plain integers (2147483648 is INT_MAX + 1), 3e9
    // and -1e300 are out of range in exponent form, and 1.5 is no whole number.
    for (const char* value : {"3e9", "18446744073709551615", "2147483648", "-1e300", "1.5"}) {
        SCOPED_TRACE(value);
        SaveData progress;
        // 7 is not the default 0, so a failed read that reset the field would show as well as one
        // that wrote to it.
        progress.levelIndex = 7;
        const auto result = Parvo::HyperCasual::RecordJson::Read(std::string("{\"levelIndex\": ") + value + "}", "userData", progress);
        // The text is well-formed JSON, so parsing succeeds and only the field is reported.
        EXPECT_TRUE(result.parsed);
        ASSERT_EQ(result.errors.size(), 1u);
        EXPECT_NE(result.errors[0].find("userData:1: /levelIndex"), std::string::npos) << result.errors[0];
        EXPECT_EQ(progress.levelIndex, 7);
    }
    // A negative index parses but no play reaches it: the damaged record's index starts over at 0.
    SaveData damaged;
    const auto result = Parvo::HyperCasual::SystemService::ReadUserRecord(R"({"levelIndex": -5})", "userData", damaged);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0], "userData: /levelIndex: -5 is below 0; using 0");
    EXPECT_EQ(damaged.levelIndex, 0);

    SaveData last;
    // One more would overflow the int, so the increment has to leave the index as it is.
    last.levelIndex = INT_MAX;
    last.IncrementLevelIndex();
    EXPECT_EQ(last.levelIndex, INT_MAX);
}

}  // namespace
