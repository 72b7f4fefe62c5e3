// `starcut play --screenshot`: a picture of a level without a display, and the window options'
// errors.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Starcut.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/Resources.h"
#include "engine/sdk/ScratchDataDir.h"

namespace {

class PlayScreenshotTest : public EngineTest {
protected:
    void TearDown() override {
        Engine::Resources::Reset();
        EngineTest::TearDown();
    }
    int Play(std::vector<std::string> args, std::string& out, std::string& err) {
        args.insert(args.begin(), {"--data-dir", dataDir.Path().string(), "play"});
        std::ostringstream o, e;
        const int code = Starcut::Run(args, o, e);
        out = o.str();
        err = e.str();
        ResetEngine();
        return code;
    }
    ScratchDataDir dataDir;
};

TEST_F(PlayScreenshotTest, WritesThePictureOfALevelAfterItsFrames) {
    // Mesa renders on the test's own thread: no driver threads alive when the leak check runs.
    setenv("LP_NUM_THREADS", "0", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string file = (dataDir.Path() / "shot.png").string();
    std::string out, err;
    const int code = Play({"--level", "0", "--frames", "5", "--resolution", "90x160", "--screenshot", file}, out, err);
    if (code != 0 && err.find("cannot render") != std::string::npos) GTEST_SKIP() << "no OpenGL here: " << err;
    ASSERT_EQ(code, 0) << err;
    std::istringstream lines(out);
    bool reported = false;
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line);
        if (!j.contains("screenshot")) continue;
        reported = true;
        EXPECT_EQ(j["screenshot"], file);
        EXPECT_EQ(j["width"], 90);
        EXPECT_EQ(j["height"], 160);
    }
    EXPECT_TRUE(reported) << out;
    std::ifstream png(file, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(PlayScreenshotTest, UnusableWindowOptionsAreUsageErrors) {
    for (const char* bad : {"--resolution=12", "--resolution=90x8", "--resolution=axb", "--frames=0", "--screenshot=",
                            "--device-profile=tablet", "--device-profile"}) {
        SCOPED_TRACE(bad);
        std::string out, err;
        EXPECT_EQ(Play({bad}, out, err), 2);
        EXPECT_NE(err.find("starcut play: --"), std::string::npos) << err;
    }
}

TEST_F(PlayScreenshotTest, AScreenshotThatCannotBeRenderedIsAProblem) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string out, err;
    const int code = Play({"--frames", "1", "--screenshot", (dataDir.Path() / "x.png").string()}, out, err);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (code == 0) GTEST_SKIP() << "video already initialised in this process";
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("cannot render the screenshot"), std::string::npos) << err;
}

}  // namespace
