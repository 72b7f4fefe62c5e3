// `starcut play` on the shipped content: every level it starts ends with a result line, the
// summary counts them, and the same seed gives the same world hash.

#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Starcut.h"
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

TEST_F(PlayCommandTest, EveryLevelEndsWithAResultAndTheRunRepeats) {
    const auto first = Play({"--headless", "--levels", "5", "--seed", "1"});
    ASSERT_EQ(first.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(first[i]["level"], i);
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

TEST_F(PlayCommandTest, StartsWhereItIsToldAndRejectsBadOptions) {
    const auto lines = Play({"--table", "20", "--level", "3", "--levels", "1"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["template"], "Levels/Basic/Level_04");
    for (const char* bad : {"--levels=0", "--seed=-1", "--max-seconds=nan", "--frobnicate"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(Play({bad}, 2).empty());
    }
}

}  // namespace
