#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <SDL2/SDL.h>

#include "engine/core/Application.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/Time.h"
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

// Focus events pushed into SDL's own queue, as the system sends them: the frame that sees the
// focus go waits in the window's event pump until it comes back (or the game is closed), and
// the wait is not played afterwards: on the real clock, the next frame is a normal one and the
// physics steps of the pause are not caught up.
TEST_F(WindowTest, LosingTheFocusPausesUntilItComesBackAndThePauseIsNotPlayed) {
    const struct {
        const char* what;
        Uint32 ends;  // the event that ends the pause, pushed from another thread
        Uint8 windowEvent;
    } cases[] = {{"focus back", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED}, {"closed", SDL_QUIT, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Application::Reset();
        auto window = Open({.width = 90, .height = 160});
        if (!window) return;
        Application::SetClock(std::make_unique<RealClock>());
        int steps = 0;
        Application::Add(FramePhase::Input, "window events", [&] { window->PollEvents(); });
        Application::Add(FramePhase::PhysicsSteps, "count", [&] { ++steps; });
        for (int i = 0; i < 3; ++i) Application::RunFrame();

        const Uint32 id = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        SDL_Event lost{};
        lost.type = SDL_WINDOWEVENT;
        lost.window.windowID = id;
        lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&lost);
        const auto pausedFor = std::chrono::milliseconds(600);
        std::thread later([&] {
            std::this_thread::sleep_for(pausedFor);
            SDL_Event end{};
            end.type = c.ends;
            end.window.windowID = id;
            end.window.event = c.windowEvent;
            SDL_PushEvent(&end);
        });
        const auto start = std::chrono::steady_clock::now();
        const double gameTime = Time::Now();
        steps = 0;
        Application::RunFrame();  // waits in the pump
        EXPECT_GE(std::chrono::steady_clock::now() - start, pausedFor);
        later.join();
        EXPECT_EQ(window->QuitRequested(), c.ends == SDL_QUIT);
        Application::RunFrame();
        // A 600 ms frame would step the physics 15 times (capped at a third of a second).
        EXPECT_LT(Time::UnscaledDeltaTime(), 0.2f);
        EXPECT_LT(Time::Now() - gameTime, 0.3);
        EXPECT_LE(steps, 6);
        Application::Reset();
    }
}

}  // namespace
