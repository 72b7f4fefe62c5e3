#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL2/SDL.h>

#include "engine/core/EngineFixture.h"
#include "engine/platform/Display.h"
#include "engine/platform/LowMemory.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

using namespace Engine;

namespace {

// The window on SDL's offscreen driver: what it tells the platform, which is what a display
// that says nothing about itself (Xvfb) gives too.
class WindowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("LP_NUM_THREADS", "0", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    std::unique_ptr<Window> Open(WindowOptions options) {
        options.hidden = true;
        std::string error;
        auto window = Window::Open(options, error);
        if (!window) ADD_FAILURE() << "no window: " << error;
        return window;
    }
};

TEST_F(WindowTest, FeedsDpiRefreshRateSafeAreaAndTheLowMemoryNotice) {
    Screen::SetDpi(300.0f);
    Display::SetRefreshRate({144, 1});
    auto window = Open({.width = 390, .height = 844, .deviceProfile = DeviceProfile::Find("notch")});
    if (!window) return;
    EXPECT_EQ(Screen::Dpi(), Screen::FallbackDpi);
    EXPECT_EQ(Display::CurrentRefreshRate().Value(), 60.0);
    EXPECT_EQ(Screen::Width(), 390);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 34, 390, 844 - 34 - 47}));

    int notices = 0;
    LowMemory::AddListener([&notices] { ++notices; });
    SDL_Event e{};
    e.type = SDL_APP_LOWMEMORY;
    SDL_PushEvent(&e);
    window->PollEvents();
    EXPECT_EQ(notices, 1);
}

TEST_F(WindowTest, WithoutAProfileTheSafeAreaIsTheWholePictureAfterAResize) {
    auto window = Open({.width = 180, .height = 320});
    if (!window) return;
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 400, 320);
    window->PollEvents();
    // Wider than 9:16: bars left and right, the picture keeps the height.
    EXPECT_EQ(window->Area().width, 180);
    EXPECT_EQ(window->Area().x, 110);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 180, 320}));
}

}  // namespace
