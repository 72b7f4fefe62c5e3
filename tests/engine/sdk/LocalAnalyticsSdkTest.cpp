/*
 * Checks the local analytics SDK through what it leaves on disk and in the log. Calls made on the
 * SDK become JSON lines in the analytics file, which the fixture reads back and parses. The other
 * tests cover a file that cannot be written, the delayed dependency check and malformed settings.
 * All of them rely on the fixture's scratch folder, which redirects the data path before a test
 * body runs.
 */
#include "engine/sdk/LocalAnalyticsSdk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/EngineFixture.h"
#include "engine/platform/Paths.h"
#include "engine/sdk/ScratchDataDir.h"
#include "engine/sdk/SdkConfig.h"

using Engine::Sdk::AnalyticsSdk;
using Engine::Sdk::LocalAnalyticsSdk;
using Engine::Sdk::SdkConfig;
using Engine::LogType;

namespace {

class LocalAnalyticsSdkTest : public EngineTest {
protected:
    ScratchDataDir dir;
    // Parsing throws on a malformed line, so a half-written record fails the test. The ordered
    // JSON type keeps keys as they stand in the file, which the parameter order check needs.
    std::vector<nlohmann::ordered_json> Lines() const {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(Engine::Paths::AnalyticsFile());
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }
    void WriteOverride(const std::string& text) { dir.Write("Sdk/Analytics.json", text); }
};

TEST_F(LocalAnalyticsSdkTest, WritesOneJsonLinePerCallBelowASessionMark) {
    {
        // The inner scope destroys this SDK before the next one is built, so the two sessions
        // follow each other in the file.
        LocalAnalyticsSdk sdk(LocalAnalyticsSdk::Settings{});
        sdk.SetUserProperty("test_group_0", "LevelTable_20");
        // The largest 64-bit integer cannot be held exactly by a double, so it shows whether
        // integers keep their own type on the way to the file. The names are deliberately not in
        // alphabetical order, as a sorted map would put "a" first.
        sdk.LogEvent("pv_first_open",
                     {{"install_time", std::int64_t{9223372036854775807}}, {"z", 0.5}, {"a", std::string("刀")}});
    }
    // The next run appends to the same file, under a mark of its own.
    LocalAnalyticsSdk next(LocalAnalyticsSdk::Settings{});
    next.LogEvent("app_open", {});
    const auto lines = Lines();
    // Mark, property and event from the first session, then mark and event from the second: 3 + 2
    // = 5, with the marks at 0 and 3.
    ASSERT_EQ(lines.size(), 5u);
    for (const std::size_t mark : {0u, 3u}) {
        EXPECT_EQ(lines[mark]["session"], "start");
        // The time itself changes from run to run, so only its length is compared, 20 characters.
        EXPECT_EQ(lines[mark]["utc"].get<std::string>().size(), std::string("2026-12-30T13:48:48Z").size());
    }
    EXPECT_EQ(lines[1]["userProperty"], "test_group_0");
    EXPECT_EQ(lines[1]["value"], "LevelTable_20");
    EXPECT_EQ(lines[2]["event"], "pv_first_open");
    const auto& params = lines[2]["params"];
    EXPECT_EQ(params["install_time"].get<std::int64_t>(), 9223372036854775807);
    EXPECT_EQ(params.begin().key(), "install_time") << "parameters keep their order";
    EXPECT_EQ(params["a"], "刀");
    EXPECT_EQ(lines[4]["event"], "app_open");
}

TEST_F(LocalAnalyticsSdkTest, AFileThatTakesNoLinesIsReportedOnceAndItsLinesCounted) {
    const std::filesystem::path file = Engine::Paths::AnalyticsFile();
    std::filesystem::create_directories(file);  // a folder in the file's place: no line can be appended
    LocalAnalyticsSdk sdk(LocalAnalyticsSdk::Settings{});
    {
        LogRecorder log;
        sdk.SetUserProperty("test_group_0", "LevelTable_20");
        for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(sdk.LogEvent("level_start", {{"index", std::int64_t{i}}}));
        ASSERT_EQ(log.lines.size(), 1u) << "one line for the file, not one per event";
        EXPECT_TRUE(log.Contains(LogType::Error, file.string() + " (Is a directory)"));
        // One user property and three events make 4; the session mark that could not be written
        // either is not counted.
        EXPECT_EQ(sdk.UnwrittenLines(), 4u);
    }
    std::filesystem::remove(file);
    LogRecorder log;
    sdk.LogEvent("level_end", {});
    sdk.LogEvent("app_open", {});
    EXPECT_TRUE(log.Contains(LogType::Warning, "4 line(s) before this one could not be written"));
    // Only the first write after the recovery logs the warning; app_open adds nothing.
    EXPECT_EQ(log.lines.size(), 1u);
    const auto lines = Lines();
    // The mark plus the two new events. The four lost lines are counted but not written later.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["session"], "start") << "the session's mark comes with its first written line";
    EXPECT_EQ(lines[1]["event"], "level_end");

    // Failing again after a recovery is reported again.
    std::filesystem::remove(file);
    // The path turns back into a folder between two calls, so the SDK has to meet the failure on
    // its next write.
    std::filesystem::create_directories(file);
    LogRecorder again;
    sdk.LogEvent("level_start", {});
    EXPECT_TRUE(again.Contains(LogType::Error, "cannot append to"));
    // The recovery does not reset the count: 4 from the first failure plus 1 now.
    EXPECT_EQ(sdk.UnwrittenLines(), 5u);
}

TEST_F(LocalAnalyticsSdkTest, TheDependencyCheckAnswersOnAFrameAfterItsDelay) {
    WriteOverride(R"({"dependencyStatus": "UnavailableUpdateRequired", "dependencyCheckSeconds": 0.25,
                      "failingEvents": ["pv_exception"]})");
    // Built after the override is written, because the default constructor takes its settings from
    // that file.
    LocalAnalyticsSdk sdk;
    std::optional<AnalyticsSdk::DependencyStatus> answer;
    sdk.CheckAndFixDependenciesAsync([&answer](AnalyticsSdk::DependencyStatus s) { answer = s; });
    int frames = 0;
    // The cap of 100 frames turns an answer that never comes into a failed check instead of an
    // endless loop.
    while (!answer && frames < 100) {
        Engine::Application::RunFrame();
        ++frames;
    }
    // The default delay of 0.5 s would take 30 frames, so 15 also shows that the override was
    // read.
    EXPECT_EQ(frames, 15);  // 0.25 s at 60 Hz
    EXPECT_EQ(answer, AnalyticsSdk::DependencyStatus::UnavailableUpdateRequired);
    EXPECT_THROW(sdk.LogEvent("pv_exception", {}), std::runtime_error);
}

TEST_F(LocalAnalyticsSdkTest, BadSettingsAreReportedAndDefaultsKept) {
    // Built at run time, 40 arrays deep, to pass the limit of 32; this is why the cases hold
    // std::string.
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    const struct {
        std::string text;
        const char* logged;
    } cases[] = {
        {R"({"dependencyCheckSeconds": "soon"})", "\"dependencyCheckSeconds\" should be a number"},
        {R"({"failingEvents": [1]})", "\"failingEvents\" should be an array of strings"},
        {R"({"dependencyStatus": "Maybe"})", "Maybe is no dependency status"},
        {R"({"dependencyStatu": "Available"})", "unknown setting \"dependencyStatu\""},
        {R"({"dependencyStatus": )", "not valid JSON"},
        {"[1, 2]", "expected a JSON object"},
        {deep, "nesting deeper than 32"},
        {R"({"dependencyCheckSeconds": 1e400})", "Analytics.json:1:"},
        {R"({"maxFileBytes": -1})", "\"maxFileBytes\" should be a whole number of at least 0"},
        {R"({"maxFileBytes": 1.5})", "\"maxFileBytes\" should be a whole number of at least 0"},
    };
    // Each write replaces the previous case's file, and each case has its own recorder, so a
    // message from an earlier case cannot satisfy a later one. 1e400 is valid JSON syntax but
    // beyond the range of a double, so it has to be reported with its place in the file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteOverride(c.text);
        LogRecorder log;
        const LocalAnalyticsSdk::Settings s = LocalAnalyticsSdk::LoadSettings();
        EXPECT_TRUE(log.Contains(LogType::Error, c.logged) || log.Contains(LogType::Warning, c.logged));
        EXPECT_TRUE(log.Contains(LogType::Error, "Analytics.json") || log.Contains(LogType::Warning, "Analytics.json"));
        // Checked for every case, so a fault in another key or in the whole file must also leave
        // the default delay in place.
        EXPECT_DOUBLE_EQ(s.dependencyCheckSeconds, 0.5);
    }
}

}  // namespace
