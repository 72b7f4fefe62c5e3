/*
 * Checks the static screen and display settings: what follows the window size, what stays once it
 * is set, and what an unknown value reads as. It also checks how a device profile turns a picture
 * size into a safe area.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/platform/Display.h"
#include "engine/platform/Screen.h"

using namespace Engine;

using ScreenTest = EngineTest;

TEST_F(ScreenTest, SafeAreaAndRenderSizeFollowTheScreenUntilSetOnTheirOwn) {
    Screen::SetSize(720, 1280);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 720, 1280}));
    EXPECT_EQ(Screen::RenderWidth(), 720);
    EXPECT_EQ(Screen::RenderHeight(), 1280);

    // From here the safe area and render size are values of their own, no longer derived from the
    // window size, until ResetEngine brings the defaults back.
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
    // 60 is the answer both before a rate is set and for a rate of 0/1, while 144/1 reads as 144.
    EXPECT_EQ(Display::CurrentRefreshRate().Value(), 60.0);
    Display::SetRefreshRate({144, 1});
    EXPECT_EQ(Display::CurrentRefreshRate().Value(), 144.0);
    Display::SetRefreshRate({0, 1});
    EXPECT_EQ(Display::CurrentRefreshRate().Value(), 60.0);
}

TEST(DeviceProfile, InsetsScaleWithTheScreenHeight) {
    const auto notch = DeviceProfile::Find("notch");
    ASSERT_TRUE(notch);
    // The notch insets are 34 and 47 at a height of 844, which leaves 844 − 34 − 47 = 763. A
    // height of 1688 doubles them, giving 68 and 1526. The 100 × 10 case shows that the height
    // alone sets the scale and that the width stays whole.
    const struct { int width, height; Rect safe; } cases[] = {
        {390, 844, {0, 34, 390, 763}},
        {780, 1688, {0, 68, 780, 1526}},  // the same phone at twice the pixels
        {100, 10, {0, 10.0f * 34 / 844, 100, 10.0f * 763 / 844}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const Rect r = notch->SafeArea(c.width, c.height);
        EXPECT_FLOAT_EQ(r.x, c.safe.x);
        EXPECT_FLOAT_EQ(r.y, c.safe.y);
        EXPECT_FLOAT_EQ(r.width, c.safe.width);
        EXPECT_FLOAT_EQ(r.height, c.safe.height);
    }
    // The plain profile has no insets, and an unknown name finds nothing.
    EXPECT_EQ(DeviceProfile::Find("plain")->SafeArea(360, 640), (Rect{0, 0, 360, 640}));
    EXPECT_FALSE(DeviceProfile::Find("tablet"));
}
