#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/platform/Display.h"
#include "engine/platform/Screen.h"

using namespace Engine;

using ScreenTest = EngineTest;

TEST_F(ScreenTest, SafeAreaAndRenderSizeFollowTheScreenUntilSetOnTheirOwn) {
    Screen::SetSize(720, 1280);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 720, 1280}));
    EXPECT_EQ(Screen::RenderWidth(), 720);
    EXPECT_EQ(Screen::RenderHeight(), 1280);

    Screen::SetSafeArea(Rect{0, 60, 720, 1160});
    Screen::SetResolution(360, 640, true);
    Screen::SetSize(1080, 1920);  // the window grows: pointer pixels follow, the rest stays as set
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 60, 720, 1160}));
    EXPECT_EQ(Screen::RenderWidth(), 360);
    EXPECT_EQ(Screen::RenderHeight(), 640);
    EXPECT_TRUE(Screen::FullScreen());

    ResetEngine();
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, Screen::DefaultWidth, Screen::DefaultHeight}));
    EXPECT_EQ(Screen::RenderWidth(), Screen::DefaultWidth);
    EXPECT_FALSE(Screen::FullScreen());
}

TEST_F(ScreenTest, UnknownDpiAndRefreshRateReadAsTheirFallbacks) {
    const struct {
        float set;
        float read;
    } dpis[] = {{326.0f, 326.0f}, {0.0f, Screen::FallbackDpi}, {-1.0f, Screen::FallbackDpi}};
    for (const auto& c : dpis) {
        Screen::SetDpi(c.set);
        EXPECT_EQ(Screen::Dpi(), c.read) << c.set;
    }
    EXPECT_EQ(Display::CurrentRefreshRate().Value(), 60.0);
    Display::SetRefreshRate({144, 1});
    EXPECT_EQ(Display::CurrentRefreshRate().Value(), 144.0);
    Display::SetRefreshRate({0, 1});
    EXPECT_EQ(Display::CurrentRefreshRate().Value(), 60.0);
}
