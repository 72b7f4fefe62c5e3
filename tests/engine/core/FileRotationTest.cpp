// The files that only grow by appending: the log and the analytics file stop at their size
// limit, keep one previous file, and lose nothing of the lines in between.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineFixture.h"
#include "engine/core/FileRotation.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/sdk/LocalAnalyticsSdk.h"
#include "engine/sdk/ScratchDataDir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> LinesOf(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    // The analytics file's session marks are not lines written by the test.
    for (std::string line; std::getline(in, line);)
        if (line.find("\"session\"") == std::string::npos) lines.push_back(line);
    return lines;
}

class FileRotationTest : public EngineTest {
protected:
    ScratchDataDir dir;
};

TEST_F(FileRotationTest, GrowingFilesKeepOnePreviousFileAtTheirLimit) {
    constexpr std::uintmax_t limit = 400;
    std::unique_ptr<Engine::Sdk::LocalAnalyticsSdk> sdk;
    const struct {
        const char* what;
        fs::path file;
        std::function<void()> open;
        std::function<void(int)> write;
        std::function<std::string(std::size_t)> marker;  // what line n holds
    } cases[] = {
        {"log", dir.Path() / "starcut.log", [&] { Engine::Log::SetFile((dir.Path() / "starcut.log").string(), limit); },
         [](int n) { Engine::Log::Info("line " + std::to_string(n) + " of the log, long enough to fill"); },
         [](std::size_t n) { return "line " + std::to_string(n) + " of"; }},
        {"analytics", Engine::Paths::AnalyticsFile(),
         [&] {
             Engine::Sdk::LocalAnalyticsSdk::Settings settings;
             settings.maxFileBytes = limit;
             sdk = std::make_unique<Engine::Sdk::LocalAnalyticsSdk>(settings);
         },
         [&](int n) { sdk->SetUserProperty("line", std::to_string(n)); },
         [](std::size_t n) { return "\"value\":\"" + std::to_string(n) + "\""; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path previous = Engine::FileRotation::PreviousFile(c.file);
        // A file already past the limit (an older build let it grow) is moved on the first line.
        std::ofstream(c.file) << std::string(2 * limit, 'x') << "\n";
        c.open();
        c.write(0);
        EXPECT_EQ(LinesOf(previous), std::vector<std::string>{std::string(2 * limit, 'x')});

        for (int n = 1; n < 60; ++n) c.write(n);
        Engine::Log::SetFile({});
        EXPECT_LE(fs::file_size(c.file), limit + 100);
        EXPECT_LE(fs::file_size(previous), limit + 100);
        EXPECT_FALSE(fs::exists(previous.string() + ".1"));
        // The two files hold the newest lines without a gap: the previous one ends where the
        // current one starts, and the current one ends with the last line.
        std::vector<std::string> lines = LinesOf(previous);
        const std::vector<std::string> current = LinesOf(c.file);
        lines.insert(lines.end(), current.begin(), current.end());
        ASSERT_GE(lines.size(), 4u);
        const std::size_t first = 60 - lines.size();
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(c.marker(first + i)), std::string::npos) << lines[i];
    }
}

}  // namespace
