/*
 * Runs the services command in-process and checks it by what it leaves behind: the exit code, the
 * JSON summary on out, the messages on err, and analytics.jsonl and prefs.json in the data folder.
 * The fixture's Run serves successful starts on the fixture's own folder and hands back the
 * summary; tests that expect a refusal or use another folder call Starcut::Run themselves. Where
 * one test starts the command more than once, ResetEngine goes between the starts, so the later
 * one has to find its state on disk. Exit code 1 stands for a refused or stopped run, 2 for a bad
 * argument.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Starcut.h"
#include "app/StopSignal.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/Resources.h"
#include "engine/platform/LockHoldingChild.h"
#include "engine/sdk/ScratchDataDir.h"

namespace {

class ServicesCommandTest : public EngineTest {
protected:
    ScratchDataDir dataDir;
    std::ostringstream out, err;

    // Puts the data folder and the command name before the given arguments and empties both
    // streams, so the text parsed at the end is this run's alone. A nonzero exit is recorded but
    // does not return early; if out then holds no JSON, parse throws and the test fails there.
    nlohmann::json Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dataDir.Path().string(), "services"});
        out.str({});
        err.str({});
        EXPECT_EQ(Starcut::Run(args, out, err), 0) << err.str();
        ResetEngine();
        return nlohmann::json::parse(out.str());
    }
    // Reads the whole file again on each call, so lines of earlier runs come back too. A file that
    // cannot be opened gives an empty vector; a line that is not JSON throws.
    std::vector<nlohmann::json> AnalyticsLines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(dataDir.Path() / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    // Session marks and user properties have no "event" key and are skipped, so positions in the
    // result are not line numbers. Passing the line count of an earlier run as from leaves just
    // the later run's events.
    static std::vector<std::string> EventNames(const std::vector<nlohmann::json>& lines, std::size_t from = 0) {
        std::vector<std::string> names;
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].contains("event")) names.push_back(lines[i]["event"]);
        return names;
    }
};

TEST_F(ServicesCommandTest, AFirstOpenThenASecondStartOnOneDataFolder) {
    const nlohmann::json first = Run({"--levels", "3", "--seed", "4"});
    EXPECT_TRUE(first["firstOpen"]);
    EXPECT_TRUE(first["analyticsReady"]);
    EXPECT_EQ(first["eventsQueued"], 0);
    // Each of the three levels ends as a clear or a failure, whichever way the simulated play
    // goes.
    EXPECT_EQ(first["clears"].get<int>() + first["failures"].get<int>(), 3);
    const auto firstLines = AnalyticsLines();
    // One session mark and four group properties make five lines; the assertion has to stop the
    // test here because the next lines index 0 to 4.
    ASSERT_GE(firstLines.size(), 5u);
    EXPECT_EQ(firstLines[0]["session"], "start");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(firstLines[i + 1]["userProperty"], "test_group_" + std::to_string(i));
    const auto names = EventNames(firstLines);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "pv_first_open");
    EXPECT_EQ(std::count(names.begin(), names.end(), "pv_attribution"), 1);
    // Ad revenue and attribution come between; the level events keep their order.
    std::vector<std::string> levelEvents;
    for (const auto& name : names)
        if (name == "level_start" || name == "level_end" || name == "pv_level_fail") levelEvents.push_back(name);
    // Three levels give a start and an end each, so level 2 sits at indexes 4 and 5 in the loop
    // below.
    ASSERT_EQ(levelEvents.size(), 3u * 2);
    for (int level = 0; level < 3; ++level) {
        EXPECT_EQ(levelEvents[2 * level], "level_start");
        const std::string& end = levelEvents[2 * level + 1];
        EXPECT_TRUE(end == "level_end" || end == "pv_level_fail") << end;
    }

    // The game's progress sits inside the framework record.
    std::ifstream prefsFile(dataDir.Path() / "prefs.json");
    const nlohmann::json prefs = nlohmann::json::parse(prefsFile);
    // JSON is nested as strings here: the value in prefs.json is text that parses to the record,
    // and the record's userData is text that parses to the progress, hence three parses.
    const nlohmann::json record = nlohmann::json::parse(prefs["Parvo.HyperCasual.SystemService.SaveData"].get<std::string>());
    const nlohmann::json progress = nlohmann::json::parse(record["userData"].get<std::string>());
    EXPECT_EQ(progress["levelIndex"], first["levelIndex"]);
    EXPECT_EQ(record["testGroupValues"], first["abTests"]);

    const nlohmann::json second = Run({"--levels", "1"});
    EXPECT_FALSE(second["firstOpen"]);
    EXPECT_EQ(second["abTests"], first["abTests"]);
    // The second run appends to the same file. If the first wrote 20 lines, reading starts at
    // index 20, where the new session mark stands.
    const auto secondNames = EventNames(AnalyticsLines(), firstLines.size());
    EXPECT_EQ(std::count(secondNames.begin(), secondNames.end(), "pv_first_open"), 0);
    EXPECT_EQ(std::count(secondNames.begin(), secondNames.end(), "level_start"), 1);
    const auto secondLines = AnalyticsLines();
    EXPECT_EQ(secondLines[firstLines.size()]["session"], "start") << "the second run starts below its own mark";
}

TEST_F(ServicesCommandTest, FreshInstallsDrawTheirOwnGroupsAndKeepThem) {
    // Without --seed every fresh folder draws as a new install would: with two tests of two
    // values, twelve installs all alike would be a one-in-four-million chance.
    std::set<nlohmann::json> drawn, seeded;
    // The sets drop equal values, so their sizes count distinct draws. Two tests of two values
    // give 4 combinations; after the first install the other 11 would each have to match it, 1 in
    // 4^11 = 4,194,304.
    for (int install = 0; install < 12; ++install) {
        ScratchDataDir fresh;
        std::vector<std::string> args{"--data-dir", fresh.Path().string(), "services", "--levels", "0"};
        ASSERT_EQ(Starcut::Run(args, out, err), 0) << err.str();
        ResetEngine();
        const std::string text = out.str();
        out.str({});
        const nlohmann::json first = nlohmann::json::parse(text);
        drawn.insert(first["abTests"]);
        // A later start, with a seed of its own, reads the stored groups back.
        ASSERT_EQ(Starcut::Run(args, out, err), 0) << err.str();
        ResetEngine();
        const nlohmann::json later = nlohmann::json::parse(out.str());
        out.str({});
        EXPECT_FALSE(later["firstOpen"]);
        // Differing seeds show that the equal groups below come from storage and not from
        // repeating the same draw.
        EXPECT_NE(later["seed"], first["seed"]);
        EXPECT_EQ(later["abTests"], first["abTests"]);
        // --seed still repeats a draw, for tests and the bot.
        ScratchDataDir repeat;
        std::vector<std::string> seededArgs{"--data-dir", repeat.Path().string(), "services", "--levels", "0",
                                            "--seed", "4"};
        ASSERT_EQ(Starcut::Run(seededArgs, out, err), 0) << err.str();
        ResetEngine();
        seeded.insert(nlohmann::json::parse(out.str())["abTests"]);
        out.str({});
    }
    EXPECT_GT(drawn.size(), 1u);
    EXPECT_EQ(seeded.size(), 1u);
}

TEST_F(ServicesCommandTest, WithoutADataDirItRunsInAScratchFolder) {
    ASSERT_EQ(Starcut::Run({"services", "--levels", "0"}, out, err), 0) << err.str();
    ResetEngine();
    const nlohmann::json summary = nlohmann::json::parse(out.str());
    const std::filesystem::path prefs = summary["prefsFile"].get<std::string>();
    const std::filesystem::path folder = prefs.parent_path();
    EXPECT_EQ(folder.parent_path(), std::filesystem::temp_directory_path());
    EXPECT_TRUE(folder.filename().string().starts_with("starcut-services-")) << folder;
    EXPECT_TRUE(summary["firstOpen"]);
    EXPECT_TRUE(std::filesystem::exists(prefs));
    // The command leaves its scratch folder in place, so the test removes it. The checks above are
    // EXPECTs, which let a failing test still get here.
    std::filesystem::remove_all(folder);
}

// A second process on a data folder in use saves nothing: the saving command refuses to run and
// names the holder; the others go on.
TEST_F(ServicesCommandTest, ADataFolderInUseIsNamedAndSavingCommandsExit) {
    // The lock is held by a child process until Release, and the child's pid is the one the
    // message has to name.
    LockHoldingChild holder(dataDir.Path());

    std::vector<std::string> args{"--data-dir", dataDir.Path().string(), "services", "--levels", "1"};
    EXPECT_EQ(Starcut::Run(args, out, err), 1);
    const std::string busy = "process " + std::to_string(holder.Pid()) + " uses the data folder";
    EXPECT_NE(err.str().find(busy), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("starcut services: saves go nowhere"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(dataDir.Path() / "prefs.json"));
    ResetEngine();
    // Without emptying err, the busy message of the services run would satisfy the check on the
    // levels run.
    err.str({});
    EXPECT_EQ(Starcut::Run({"--data-dir", dataDir.Path().string(), "levels"}, out, err), 0);
    EXPECT_NE(err.str().find(busy), std::string::npos) << err.str();

    holder.Release();
    Run({"--levels", "1"});  // the folder is free again
    EXPECT_TRUE(std::filesystem::exists(dataDir.Path() / "prefs.json"));
}

TEST_F(ServicesCommandTest, AnAnalyticsFileThatTakesNoLinesIsOneLogLineAndACount) {
    // A folder cannot be opened for appending, so every write to this path fails while the rest of
    // the data folder stays usable.
    std::filesystem::create_directories(dataDir.Path() / "analytics.jsonl");  // a folder in its place
    LogRecorder log;
    const nlohmann::json summary = Run({"--levels", "2", "--seed", "4"});
    int aboutTheFile = 0;
    // Each matching line adds 1, so a message repeated for each failed write would push the count
    // past 1.
    for (const auto& [type, line] : log.lines) aboutTheFile += line.find("analytics.jsonl") != std::string::npos;
    EXPECT_EQ(aboutTheFile, 1);
    EXPECT_FALSE(log.Contains(Engine::LogType::Exception, "cannot append"));
    // The A/B properties, the first open, two level starts and two level ends at least.
    EXPECT_GE(summary["analyticsLinesUnwritten"].get<int>(), 9);
    EXPECT_EQ(summary["levels"], 2);
}

TEST_F(ServicesCommandTest, RejectsABadCount) {
    std::vector<std::string> args{"--data-dir", dataDir.Path().string(), "services", "--levels", "many"};
    EXPECT_EQ(Starcut::Run(args, out, err), 2);
    EXPECT_NE(err.str().find("--levels needs a whole number"), std::string::npos);
}

TEST_F(ServicesCommandTest, ADataFolderThatCannotBeMadeStopsTheSavingCommands) {
    const std::filesystem::path file = dataDir.Path() / "not-a-folder";
    // The temporary stream closes at the end of this statement, so the file exists before the run.
    // A path below a regular file cannot be created as a folder.
    std::ofstream(file) << "x";
    const std::string blocked = (file / "saves").string();
    EXPECT_EQ(Starcut::Run({"--data-dir", blocked, "services", "--levels", "1"}, out, err), 1);
    EXPECT_NE(err.str().find("starcut services: saves go nowhere (the data folder " + blocked + " cannot be created)"),
              std::string::npos) << err.str();
    EXPECT_TRUE(out.str().empty()) << out.str();
}

// Ctrl-C (or SIGTERM) ends a long session at the next level with the summary of what was played.
TEST_F(ServicesCommandTest, AStopSignalEndsTheSessionWithItsSummary) {
    // The handler has to be in place before raise, since SIGINT's default action would end the
    // test process. The signal is already pending when the run begins, which is why it stops after
    // 0 levels.
    StopSignal::Install();
    std::raise(SIGINT);
    std::vector<std::string> args{"--data-dir", dataDir.Path().string(), "services", "--levels", "1000000"};
    const int code = Starcut::Run(args, out, err);
    // The exit code is kept in a variable so that the stop request and both handlers are undone
    // before anything is checked; later tests share this process.
    StopSignal::Clear();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    ResetEngine();
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.str().find("starcut services: stopped after 0 of 1000000 levels"), std::string::npos) << err.str();
    EXPECT_EQ(nlohmann::json::parse(out.str())["levels"], 0);
}

}  // namespace
