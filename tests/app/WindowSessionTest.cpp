// The game in a real X window (Xvfb), driven like a person would: the window opens, is made wider
// than the picture, gets a mouse stroke, loses the focus for a while and gets it back, and Escape,
// which saves and quits. Needs xvfb-run and xdotool (installed by
// scripts/install-deps); skipped without them or without the starcut executable.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "engine/sdk/ScratchDataDir.h"

namespace {

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Have(const char* program) { return std::system((std::string("command -v ") + program + " > /dev/null 2>&1").c_str()) == 0; }

TEST(WindowSession, ResizeStrokeFocusLossAndEscapeAtARealWindow) {
    if (!Have("xvfb-run") || !Have("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool is missing";
    if (!std::filesystem::exists(STARCUT_BINARY)) GTEST_SKIP() << STARCUT_BINARY << " is not built";
    ScratchDataDir dir;
    const std::string command = std::string("timeout 120 xvfb-run -a -s '-screen 0 1024x768x24' sh ") + STARCUT_TEST_SCRIPTS +
                                "/window-session.sh " + STARCUT_BINARY + " " + dir.Path().string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(dir.Path() / "session.txt") << ReadText(dir.Path() / "err.txt");
    EXPECT_NE(ReadText(dir.Path() / "session.txt").find("exit 0"), std::string::npos) << ReadText(dir.Path() / "err.txt");

    // The picture: the window's letterboxed area at 9:16 of the 600-pixel height.
    std::istringstream lines(ReadText(dir.Path() / "out.txt"));
    nlohmann::json shot;
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.contains("screenshot")) shot = j;
    }
    ASSERT_TRUE(shot.is_object());
    EXPECT_EQ(shot["width"], 338);
    EXPECT_EQ(shot["height"], 600);

    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load((dir.Path() / "window.png").string().c_str(), &w, &h, &channels, 3);
    ASSERT_TRUE(pixels);
    // Sky above, ground below: the top and bottom rows differ, and neither is black.
    const auto at = [&](int x, int y) { return pixels + (static_cast<std::size_t>(y) * w + x) * 3; };
    const unsigned char* top = at(w / 2, 2);
    const unsigned char* bottom = at(w / 2, h - 3);
    EXPECT_GT(top[0] + top[1] + top[2], 150);
    EXPECT_GT(bottom[0] + bottom[1] + bottom[2], 150);
    EXPECT_GT(std::abs(top[0] - bottom[0]) + std::abs(top[1] - bottom[1]) + std::abs(top[2] - bottom[2]), 60);
    stbi_image_free(pixels);

    // Escape saved the framework record before quitting.
    EXPECT_NE(ReadText(dir.Path() / "prefs.json").find("Parvo.HyperCasual.SystemService.SaveData"), std::string::npos);
    const std::string log = ReadText(dir.Path() / "starcut.log");
    EXPECT_NE(log.find("Window: display"), std::string::npos);

    // The focus went for two seconds: the game paused within one frame, which ran no further
    // until the focus came back.
    std::smatch lost, back;
    ASSERT_TRUE(std::regex_search(log, lost, std::regex("focus lost at frame (\\d+)"))) << log;
    ASSERT_TRUE(std::regex_search(log, back, std::regex("focus back at frame (\\d+) after ([0-9.]+) s"))) << log;
    EXPECT_EQ(lost[1], back[1]);
    EXPECT_GE(std::stod(back[2]), 1.5);
}

}  // namespace
