// `starcut play` on the shipped content: every level it starts ends with a result line, the
// summary counts them, the same seed gives the same world hash, and recorded sessions replay.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/RoundToDecimals.h"
#include "app/Starcut.h"
#include "app/StopSignal.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/Resources.h"
#include "engine/sdk/ScratchDataDir.h"

namespace {

class PlayCommandTest : public EngineTest {
protected:
    // The JSON lines printed by one run in a fresh data folder.
    std::vector<nlohmann::json> Play(std::vector<std::string> args, int expectedExit = 0) {
        ScratchDataDir dataDir;
        args.insert(args.begin(), {"--data-dir", dataDir.Path().string(), "play"});
        std::ostringstream out, err;
        EXPECT_EQ(Starcut::Run(args, out, err), expectedExit) << err.str();
        ResetEngine();
        std::vector<nlohmann::json> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
};

TEST(RoundToDecimals, PrintsNoFloatNoise) {
    // Seconds of game time as the summary has them (frames ÷ 60) and as the level lines do (floats).
    const struct { double value; const char* printed; } cases[] = {
        {374 / 60.0, "6.233"}, {0.1 + 0.2, "0.3"}, {static_cast<float>(21.5), "21.5"},
        {static_cast<float>(1.1), "1.1"}, {2 / 60.0, "0.033"}, {0.0, "0.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(nlohmann::json(RoundToDecimals(c.value, 3)).dump(), c.printed) << c.value;
}

TEST_F(PlayCommandTest, EveryLevelEndsWithAResultAndTheRunRepeats) {
    const auto first = Play({"--headless", "--levels", "5", "--seed", "1"});
    ASSERT_EQ(first.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // A clear moves on to the next level, a failure plays the same one again.
        const int expected = i == 0 ? 0 : first[i - 1]["level"].get<int>() + (first[i - 1]["result"] == "cleared");
        EXPECT_EQ(first[i]["level"], expected);
        EXPECT_TRUE(first[i]["result"] == "cleared" || first[i]["result"] == "failed" ||
                    first[i]["result"] == "timeout");
        EXPECT_TRUE(first[i]["template"].get<std::string>().starts_with("Levels/"));
        EXPECT_TRUE(first[i]["hits"].contains("cut"));
    }
    const auto& summary = first[5];
    EXPECT_EQ(summary["levels"], 5);
    EXPECT_EQ(summary["cleared"].get<int>() + summary["failed"].get<int>() + summary["timeout"].get<int>(), 5);
    EXPECT_EQ(summary["hash"].get<std::string>().size(), 16u);
    EXPECT_EQ(Play({"--levels", "5", "--seed", "1"})[5]["hash"], summary["hash"]);
}

TEST_F(PlayCommandTest, TheBotClearsTheFirstAndTheLastArenaLevelsByCutting) {
    // The last one has four enemies (the giant and the turret among them) on both sides of a wall:
    // all of them are in the picture from the start, and the bot aims only at what it can see.
    const struct {
        const char* level;
        const char* templateName;
    } cases[] = {{"0", "Levels/Arena/Arena_01"}, {"3", "Levels/Arena/Arena_04"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateName);
        const auto lines =
            Play({"--headless", "--autoplay", "--table", "23", "--level", c.level, "--levels", "1", "--seed", "1"});
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]["template"], c.templateName);
        EXPECT_EQ(lines[0]["result"], "cleared");
        EXPECT_GT(lines[0]["hits"]["cut"].get<int>(), 0);
    }
}

TEST_F(PlayCommandTest, EachLevelThatRunsOutOfTimeIsMovedOnOnce) {
    // Nobody throws, so every level is still running when its second is up.
    const auto lines = Play({"--headless", "--levels", "3", "--seed", "1", "--max-seconds", "1"});
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i]["result"], "timeout");
        EXPECT_GE(lines[i]["seconds"].get<double>(), 1.0) << "a level was moved on before it was played";
    }
}

TEST_F(PlayCommandTest, ARecordedSessionReplaysToOneHash) {
    ScratchDataDir files;
    const std::string record = (files.Path() / "session.jsonl").string();
    const auto recorded = Play({"--headless", "--autoplay", "--levels", "5", "--seed", "1", "--record", record});
    ASSERT_EQ(recorded.size(), 6u);
    EXPECT_GT(recorded[5]["throws"].get<int>(), 0);  // the bot threw through the pointer events
    const auto first = Play({"--replay", record});
    const auto second = Play({"--replay", record});
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first, recorded);
    EXPECT_EQ(second[5]["hash"], first[5]["hash"]);
}

// A run starts from the saved progress and A/B groups of its data folder: a recording made on a
// player's folder replays elsewhere (here a fresh folder, a first open) to the same lines.
TEST_F(PlayCommandTest, AReplayStartsFromTheRecordedSavedRecord) {
    ScratchDataDir player, elsewhere;
    const std::string record = (player.Path() / "session.jsonl").string();
    const auto run = [this](const ScratchDataDir& dir, std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dir.Path().string(), "play"});
        std::ostringstream out, err;
        EXPECT_EQ(Starcut::Run(args, out, err), 0) << err.str();
        ResetEngine();
        std::vector<nlohmann::json> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    };
    const auto before = run(player, {"--autoplay", "--levels", "2"});
    ASSERT_EQ(before.size(), 3u);
    ASSERT_GT(before[2]["levelIndex"].get<int>(), 0) << "the player got on";
    const auto recorded = run(player, {"--autoplay", "--levels", "1", "--record", record});
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0]["level"], before[2]["levelIndex"]);
    EXPECT_EQ(run(elsewhere, {"--replay", record}), recorded);
}

TEST_F(PlayCommandTest, ABrokenReplayFileIsAnErrorNamingTheLine) {
    ScratchDataDir files;
    const std::string record = (files.Path() / "session.jsonl").string();
    Play({"--autoplay", "--levels", "2", "--record", record});
    std::ifstream in(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GT(lines.size(), 3u);
    const auto write = [&](const std::vector<std::string>& content) {
        std::ofstream out(record, std::ios::trunc);
        for (const auto& line : content) out << line << "\n";
    };
    const struct { std::vector<std::string> content; const char* message; } cases[] = {
        {{lines.begin(), lines.end() - 1}, "ends before its end line"},
        {{lines[0], "{\"frame\": 3, \"step\": 1, \"kind\": \"wave\", \"id\": -1, \"x\": 1, \"y\": 1}"}, "line 2"},
        {{lines[0], lines[1].substr(0, lines[1].size() / 2)}, "line 2: not a JSON object"},
        {{"{\"seed\": 1}"}, "line 1: not a replay file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        write(c.content);
        std::ostringstream out, err;
        ScratchDataDir dataDir;
        EXPECT_EQ(Starcut::Run({"--data-dir", dataDir.Path().string(), "play", "--replay", record}, out, err), 1);
        ResetEngine();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(record), std::string::npos);
    }
    // A folder opens as a stream that reads nothing: it is named as a folder, not as empty.
    for (const auto& [path, message] : {std::pair{files.Path().string(), ": is a folder"},
                                        std::pair{(files.Path() / "empty.jsonl").string(), ": the file is empty"}}) {
        std::ofstream(files.Path() / "empty.jsonl").close();
        std::ostringstream out, err;
        ScratchDataDir dataDir;
        EXPECT_EQ(Starcut::Run({"--data-dir", dataDir.Path().string(), "play", "--replay", path}, out, err), 1);
        ResetEngine();
        EXPECT_NE(err.str().find(path + message), std::string::npos) << err.str();
    }
}

TEST_F(PlayCommandTest, BadContentIsLoggedAndPlayGoesOn) {
    ScratchDataDir dataDir;
    std::ostringstream out, err;
    const std::vector<std::string> args = {"--data-dir", dataDir.Path().string(), "--assets",
                                           std::string(STARCUT_TEST_DATA) + "/check-game", "play", "--table", "Bad",
                                           "--levels", "3", "--autoplay"};
    EXPECT_EQ(Starcut::Run(args, out, err), 0) << err.str();
    ResetEngine();
    EXPECT_NE(out.str().find("\"template\":\"Levels/NoLevel\",\"result\":\"skipped\""), std::string::npos) << out.str();
    std::ifstream in(dataDir.Path() / "starcut.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* line : {"Bullets/Shuriken_9: Bullet.guide must be a number of at least 0; the blade uses 20",
                             "Main.playerSettings: recoil must be a number of at least 0; using 0",
                             "Player Stick: no body for hips", "Levels/NoLevel has no Level component"})
        EXPECT_NE(log.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << log;
}

// A table none of whose levels can be played is passed over once, not lap after lap: the saved
// progress stays where it was (it had counted every skip as passed, every frame, for ever) and
// the run says that nothing could be played.
TEST_F(PlayCommandTest, ATableWithNoPlayableLevelStopsWithoutMovingTheProgress) {
    ScratchDataDir dataDir, assets;
    std::filesystem::create_directories(assets.Path() / "LevelTables");
    std::ofstream(assets.Path() / "LevelTables" / "Gone.json") << R"({"levelNames": ["Nope1", "Nope2"]})";
    std::ofstream(assets.Path() / "LevelTables" / "Empty.json") << R"({"levelNames": []})";
    for (const auto& [table, skips] : {std::pair{"Gone", 2}, std::pair{"Empty", 1}}) {
        SCOPED_TRACE(table);
        std::ostringstream out, err;
        EXPECT_EQ(Starcut::Run({"--data-dir", dataDir.Path().string(), "--assets", assets.Path().string(), "play",
                                "--table", table, "--levels", "5"}, out, err), 1);
        ResetEngine();
        EXPECT_NE(err.str().find("no level of the level table can be played"), std::string::npos) << err.str();
        std::vector<nlohmann::json> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(skips + 1)) << out.str();
        EXPECT_EQ(lines.back()["skipped"], skips);
        EXPECT_EQ(lines.back()["levelIndex"], 0) << "the saved progress, run after run";
    }
}

// A game scene that does not read is said to be broken, not missing.
TEST_F(PlayCommandTest, ABrokenGameSceneIsNamedAsSuch) {
    ScratchDataDir dataDir, assets;
    std::filesystem::create_directories(assets.Path() / "Scenes");
    std::ofstream(assets.Path() / "Scenes" / "Game.json") << R"({"children": [)";
    std::ostringstream out, err;
    EXPECT_EQ(Starcut::Run({"--data-dir", dataDir.Path().string(), "--assets", assets.Path().string(), "play"}, out, err), 1);
    ResetEngine();
    EXPECT_NE(err.str().find("the game scene Scenes/Game does not read (see the log)"), std::string::npos) << err.str();
}

// A broken material is one file's problem: the enemies that use it are drawn in the default
// material and the level is played, not skipped.
TEST_F(PlayCommandTest, ABrokenMaterialLeavesTheLevelPlayable) {
    ScratchDataDir dataDir;
    std::ostringstream out, err;
    const std::string assets = std::string(STARCUT_TEST_DATA) + "/broken-material";
    const std::vector<std::string> args = {"--data-dir", dataDir.Path().string(), "--assets", assets, "play",
                                           "--table", "23", "--level", "0", "--levels", "1", "--autoplay"};
    EXPECT_EQ(Starcut::Run(args, out, err), 0) << err.str();
    ResetEngine();
    EXPECT_NE(out.str().find("\"template\":\"Levels/Arena/Arena_01\",\"result\":\"cleared\""), std::string::npos)
        << out.str();
    std::ifstream in(dataDir.Path() / "starcut.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find(assets + "/Materials/Default/Enemy.json:2"), std::string::npos) << log;
    EXPECT_EQ(log.find("no resource \"Materials/Default/Enemy\""), std::string::npos)
        << "the material's file is named once, by its reader, not again by each template using it\n" << log;
}

TEST_F(PlayCommandTest, StartsWhereItIsToldAndRejectsBadOptions) {
    const auto lines = Play({"--table", "20", "--level", "3", "--levels", "1"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["template"], "Levels/Basic/Level_04");
    for (const char* bad : {"--levels=0", "--level=-1", "--seed=-1", "--max-seconds=nan", "--frobnicate"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(Play({bad}, 2).empty());
    }
}

// The largest index --level takes is moved on from (a timeout, as the next-level button) without
// the index wrapping round to a negative one.
TEST_F(PlayCommandTest, TheLastLevelIndexIsMovedOnFromWithoutOverflow) {
    const auto lines = Play({"--level", "2147483647", "--levels", "2", "--max-seconds", "0.5"});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["level"], 2147483647);
    EXPECT_EQ(lines[1]["level"], 2147483647);
}

TEST_F(PlayCommandTest, ARecordingThatCannotBeWrittenStopsBeforeThePlay) {
    EXPECT_TRUE(Play({"--record", "/nonexistent-folder/run.jsonl"}, 1).empty());
}

// Without a display a window would be SDL's invisible offscreen one, which nobody can close: the
// run plays headless instead, and a window's screenshot, having no window, ends with the levels.
TEST_F(PlayCommandTest, AWindowWithoutADisplayPlaysHeadless) {
    std::map<std::string, std::string> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        if (const char* value = std::getenv(name)) saved[name] = value;
        unsetenv(name);
    }
    const auto windowed = Play({"--windowed", "--levels", "1"});
    const auto shot = Play({"--windowed", "--screenshot", "/tmp/never-written.png", "--levels", "1"}, 1);
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    ASSERT_EQ(windowed.size(), 2u);
    EXPECT_EQ(windowed[1]["levels"], 1);
    ASSERT_EQ(shot.size(), 2u);
    EXPECT_EQ(shot[1]["levels"], 1);
}

// A time limit past what the frame counter holds plays as no limit at all, not as none left.
TEST_F(PlayCommandTest, AHugeTimeLimitStillPlays) {
    const auto lines = Play({"--table", "20", "--level", "0", "--levels", "1", "--max-seconds", "1e300"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["levels"], 1);
}

TEST_F(PlayCommandTest, AStopSignalEndsThePlayWithItsSummary) {
    StopSignal::Install();
    std::raise(SIGTERM);
    const auto lines = Play({"--levels", "1000"}, 1);
    StopSignal::Clear();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["levels"], 0);
}

}  // namespace
