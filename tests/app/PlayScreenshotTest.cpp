// `starcut play --screenshot`: a picture of a level without a display, and the window options'
// errors.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <stb_image.h>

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

// A screenshot read back, with statistics over rectangles given in canvas units of the game's
// 1080 × 1920 reference (origin at the lower-left, as the canvas has it).
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    static Shot Read(const std::string& file) {
        Shot shot;
        int channels = 0;
        unsigned char* pixels = stbi_load(file.c_str(), &shot.width, &shot.height, &channels, 4);
        if (!pixels) return shot;
        shot.rgba.assign(pixels, pixels + std::size_t(shot.width) * shot.height * 4);
        stbi_image_free(pixels);
        return shot;
    }
    // Share of the pixels in the rectangle for which `test(r, g, b)` holds (channels 0 to 255).
    template <class Test> double Share(float x0, float y0, float x1, float y1, Test&& test) const {
        const float sx = width / 1080.0f, sy = height / 1920.0f;
        int hits = 0, total = 0;
        for (int y = int(y0 * sy); y < int(y1 * sy); ++y)
            for (int x = int(x0 * sx); x < int(x1 * sx); ++x, ++total) {
                const unsigned char* p = &rgba[(std::size_t(height - 1 - y) * width + x) * 4];
                hits += test(p[0], p[1], p[2]);
            }
        return total ? double(hits) / total : 0.0;
    }
    double White(float x0, float y0, float x1, float y1) const {
        return Share(x0, y0, x1, y1, [](int r, int g, int b) { return r > 230 && g > 230 && b > 230; });
    }
    double Dark(float x0, float y0, float x1, float y1) const {
        return Share(x0, y0, x1, y1, [](int r, int g, int b) { return r + g + b < 120; });
    }
};

TEST_F(PlayScreenshotTest, WritesThePictureOfALevelAfterItsFrames) {
    // Mesa renders on the test's own thread: no driver threads alive when the leak check runs.
    setenv("LP_NUM_THREADS", "0", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string file = (dataDir.Path() / "shot.png").string();
    std::string out, err;
    // --headless asks for no window, which an offscreen screenshot does not open either.
    const int code = Play({"--headless", "--level", "0", "--frames", "5", "--resolution", "90x160", "--screenshot", file},
                          out, err);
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

// The level number, the level-complete banner and the debug menu, opened by --show, are in the
// picture where the game scene places them: white glyphs with dark outlines over the sky, and
// the menu's dark veil with its text. Without them the same places hold none of that.
TEST_F(PlayScreenshotTest, TheInterfaceIsInThePicture) {
    setenv("LP_NUM_THREADS", "0", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    int uiDrawCalls = 0;
    const auto shoot = [&](const char* name, std::vector<std::string> extra) {
        const std::string file = (dataDir.Path() / name).string();
        std::vector<std::string> args = {"--level", "0", "--frames", "30", "--resolution", "180x320", "--screenshot", file};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string out, err;
        const int code = Play(args, out, err);
        EXPECT_EQ(code, 0) << err;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (const auto j = nlohmann::json::parse(line); j.contains("uiDrawCalls")) uiDrawCalls = j["uiDrawCalls"];
        return Shot::Read(file);
    };
    const Shot plain = shoot("plain.png", {});
    if (plain.rgba.empty()) GTEST_SKIP() << "no OpenGL here";
    const Shot widgets = shoot("widgets.png", {"--show", "level-number,level-complete"});
    const Shot menu = shoot("menu.png", {"--show", "debug-menu"});
    // The menu's panels, texts, buttons and icons over the game's widgets: batched, a few draws.
    EXPECT_GT(uiDrawCalls, 0);
    EXPECT_LE(uiDrawCalls, 10);
    ASSERT_FALSE(widgets.rgba.empty());
    ASSERT_FALSE(menu.rgba.empty());

    // The game scene's layout: the level number hangs 60 units below the top centre (400 × 200),
    // the banner (1000 × 138) is centred 250 units above the middle, the menu's version lines
    // start 40 units in from the top-left corner.
    const float number[] = {340, 1660, 740, 1860}, banner[] = {40, 1141, 1040, 1279}, versions[] = {40, 1730, 1040, 1880};
    EXPECT_GT(widgets.White(number[0], number[1], number[2], number[3]), 0.01);
    EXPECT_GT(widgets.Dark(number[0], number[1], number[2], number[3]), 0.01);
    EXPECT_LT(plain.White(number[0], number[1], number[2], number[3]), 0.005) << "the first level hides the number";
    EXPECT_GT(widgets.White(banner[0], banner[1], banner[2], banner[3]), 0.1);
    EXPECT_GT(widgets.Dark(banner[0], banner[1], banner[2], banner[3]), 0.05);

    // Small anti-aliased glyphs, light grey on the veil, which leaves the sky a dark blue.
    const auto light = [](int r, int g, int b) { return r > 90 && g > 90 && b > 90; };
    EXPECT_GT(menu.Share(versions[0], versions[1], versions[2], versions[3], light), 0.01);
    EXPECT_LT(menu.Share(600, 1670, 1040, 1720, light), 0.002) << "right of the short resolution line";
    const auto bright = [](int r, int g, int b) { return r + g + b > 360; };
    EXPECT_LT(menu.Share(0, 0, 1080, 1920, bright), plain.Share(0, 0, 1080, 1920, bright) * 0.3) << "the veil darkens the game";
}

TEST_F(PlayScreenshotTest, UnusableWindowOptionsAreUsageErrors) {
    for (const char* bad : {"--resolution=12", "--resolution=90x8", "--resolution=axb", "--frames=0", "--screenshot=", "--screenshot=shot.jpg",
                            "--device-profile=tablet", "--device-profile", "--show=banner", "--show=",
                            "--show=debug-menu,,fps-view"}) {
        SCOPED_TRACE(bad);
        std::string out, err;
        EXPECT_EQ(Play({bad}, out, err), 2);
        EXPECT_NE(err.find("starcut play: --"), std::string::npos) << err;
    }
}

// Options that contradict each other, or one that would be ignored, are refused before anything
// runs: a quietly ignored --frames or --resolution looks to its user as if it had worked.
TEST_F(PlayScreenshotTest, WindowOptionsThatCannotGoTogetherAreUsageErrors) {
    const struct { std::vector<std::string> args; const char* message; } cases[] = {
        {{"--windowed", "--fullscreen"}, "--windowed and --fullscreen exclude each other"},
        {{"--headless", "--fullscreen"}, "--headless excludes"},
        {{"--windowed", "--headless"}, "--headless excludes"},
        {{"--frames", "5"}, "--frames counts the frames before a --screenshot"},
        {{"--windowed", "--frames", "5"}, "--frames counts the frames before a --screenshot"},
        {{"--resolution", "300x300"}, "--resolution sizes a window or a screenshot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::string out, err;
        EXPECT_EQ(Play(c.args, out, err), 2);
        EXPECT_NE(err.find(std::string("starcut play: ") + c.message), std::string::npos) << err;
        EXPECT_TRUE(out.empty()) << out;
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
