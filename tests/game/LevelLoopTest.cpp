// The level loop through the real frame loop and physics: clears advance and save, failures
// repeat, move requests win, unplayable levels are skipped.

#include <gtest/gtest.h>

#include "engine/render/ReflectionProbe.h"
#include "game/GameFixture.h"
#include "game/SaveData.h"
#include "parvo/hypercasual/SystemService.h"

namespace {

using Result = Main::LevelOutcome::Result;

SaveData StoredProgress() {
    Parvo::HyperCasual::SystemService::SaveData record;
    const std::string text = Engine::PlayerPrefs::GetString(Parvo::HyperCasual::SystemService::saveDataKey);
    const auto json = nlohmann::json::parse(text);
    SaveData progress;
    const auto user = nlohmann::json::parse(json.at("userData").get<std::string>());
    progress.levelIndex = user.at("levelIndex");
    return progress;
}

TEST_F(GameTest, AClearAdvancesAndSavesAFailureReplaysTheLevel) {
    StartGame("Loop");
    RunUntilOutcomes(3);
    const struct { int index; Result result; const char* path; } expected[] = {
        {0, Result::Cleared, "Levels/Loop/Clear"},
        {1, Result::Failed, "Levels/Loop/Fail"},
        {1, Result::Failed, "Levels/Loop/Fail"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].outcome.index, expected[i].index);
        EXPECT_EQ(seen[i].outcome.result, expected[i].result);
        EXPECT_EQ(seen[i].outcome.templatePath, expected[i].path);
    }
    // A pass ends clearWait (0.5 s) after a clear and failWait (0.25 s) after a failure.
    EXPECT_GE(seen[0].frame, 30);
    EXPECT_GE(seen[1].frame - seen[0].frame, 15);
    EXPECT_GE(seen[2].frame - seen[1].frame, 15);
    EXPECT_LT(seen[2].frame - seen[1].frame, 60);
    EXPECT_EQ(main->GetSaveData().levelIndex, 1);
    EXPECT_EQ(StoredProgress().levelIndex, 1);
}

TEST_F(GameTest, MoveRequestsWinAndLeaveTheProgressAlone) {
    StartGame("Moves");
    for (int i = 0; i < 20; ++i) Frame();
    ASSERT_TRUE(main->CurrentLevel());
    EXPECT_FALSE(main->CurrentLevel()->End());
    // The level's reflection probe was captured once, at its start.
    const auto* probe = main->CurrentLevel()->Owner().GetComponentInChildren<Engine::ReflectionProbe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->RenderRequests(), 1);
    // Back from the first level: the index goes below 0 and the table wraps it to the last level.
    main->RequestLevelMove(-1);
    RunUntilOutcomes(1);
    EXPECT_EQ(seen[0].outcome.result, Result::Moved);
    EXPECT_EQ(seen[0].outcome.index, 0);
    RunUntilOutcomes(2);
    EXPECT_EQ(main->CurrentLevelIndex(), -1);
    EXPECT_EQ(seen[1].outcome.templatePath, "Levels/Loop/Fail");
    EXPECT_EQ(seen[1].outcome.result, Result::Failed);
    // A request made before the next pass wins even though its level ends at once.
    main->RequestLevelMove(+1);
    RunUntilOutcomes(3);
    EXPECT_EQ(seen[2].outcome.result, Result::Moved);
    EXPECT_EQ(main->CurrentLevelIndex(), 0);
    EXPECT_EQ(main->GetSaveData().levelIndex, 0);
}

TEST_F(GameTest, LevelsThatCannotBePlayedAreLoggedAndSkipped) {
    LogRecorder log;
    StartGame("Holes");
    RunUntilOutcomes(4, 600);
    const char* const names[] = {"Missing", "Broken", "NoLevel"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(seen[i].outcome.result, Result::Skipped);
        EXPECT_TRUE(log.Contains(Engine::LogType::Error, std::string("Levels/Loop/") + names[i]));
    }
    EXPECT_EQ(seen[3].outcome.result, Result::Cleared);
    // A skipped level counts as passed, or the progress could never move past it.
    EXPECT_EQ(main->GetSaveData().levelIndex, 4);
    EXPECT_EQ(StoredProgress().levelIndex, 4);
}

}  // namespace
