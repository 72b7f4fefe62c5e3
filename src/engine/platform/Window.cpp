#include "engine/platform/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Display.h"
#include "engine/platform/LowMemory.h"
#include "engine/platform/PointerEvents.h"
#include "engine/platform/Screen.h"

namespace Engine {

struct Window::Native {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool mouseDown = false;
};

LetterboxArea LetterboxArea::Fit(int drawableWidth, int drawableHeight, float aspect) {
    LetterboxArea a;
    if (drawableWidth <= 0 || drawableHeight <= 0 || !(aspect > 0.0f)) return a;
    a.width = drawableWidth;
    a.height = static_cast<int>(std::lround(static_cast<float>(drawableWidth) / aspect));
    if (a.height > drawableHeight) {
        a.height = drawableHeight;
        a.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(drawableHeight) * aspect)));
    }
    a.height = std::max(1, a.height);
    a.x = (drawableWidth - a.width) / 2;
    a.y = (drawableHeight - a.height) / 2;
    return a;
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return nullptr;
    }
    // The GL driver stays loaded for the whole run (SDL counts loads): unloading it with the last
    // window would drop allocations the driver keeps until the process ends, and the next window
    // would load it again.
    static const bool driverLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!driverLoaded) {
        error = std::string("no OpenGL driver: ") + SDL_GetError();
        return nullptr;
    }
    // A click must not also arrive as a touch, nor a touch as a click.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int width = std::max(1, options.width), height = std::max(1, options.height);

    std::unique_ptr<Window> w(new Window());
    w->native = std::make_unique<Native>();
    w->aspect = static_cast<float>(width) / static_cast<float>(height);
    w->deviceProfile = options.deviceProfile;
    w->native->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->native->window) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        return nullptr;
    }
    w->native->context = SDL_GL_CreateContext(w->native->window);
    if (!w->native->context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    SDL_GL_SetSwapInterval(options.hidden ? 0 : 1);
    w->ReadDisplay();
    w->UpdateArea();
    return w;
}

Window::~Window() {
    if (!native) return;
    // The sound this window paused goes on with whatever comes next.
    if (!focused) Audio::SetPaused(false);
    if (native->context) SDL_GL_DeleteContext(native->context);
    if (native->window) SDL_DestroyWindow(native->window);
    // SDL's video stays initialised, with the GL driver (see Open).
}

void Window::UpdateArea() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(native->window, &w, &h);
    area = LetterboxArea::Fit(w, h, aspect);
    Screen::SetSize(area.width, area.height);
    // Without a profile the safe area follows the screen size: the whole picture.
    if (deviceProfile) Screen::SetSafeArea(deviceProfile->SafeArea(area.width, area.height));
}

void Window::ReadDisplay() {
    const int display = SDL_GetWindowDisplayIndex(native->window);
    float dpi = 0.0f;
    // Fails, or reports nothing usable, where the display gives no physical size (Xvfb).
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || !(dpi > 0.0f) || dpi > 10000.0f) dpi = 0.0f;
    Screen::SetDpi(dpi);
    SDL_DisplayMode mode{};
    const int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    Display::SetRefreshRate({static_cast<unsigned>(std::max(hz, 0)), 1});
    Log::Info(fmt::format("Window: display {} dpi {}{}, refresh rate {} Hz{}", display, Screen::Dpi(), dpi > 0.0f ? "" : " (unknown: fallback)",
                          Display::CurrentRefreshRate().Value(), hz > 0 ? "" : " (unknown: fallback)"));
}

Vector2 Window::ToPixels(float windowX, float windowY) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(native->window, &ww, &wh);
    SDL_GL_GetDrawableSize(native->window, &dw, &dh);
    const float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
    // SDL counts from the top-left; our pixels from the bottom-left of the picture.
    return {windowX * sx - static_cast<float>(area.x), (static_cast<float>(wh) - windowY) * sy - static_cast<float>(area.y)};
}

void Window::HandleEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    switch (e.type) {
    case SDL_QUIT:
        quitRequested = true;
        Application::Quit();
        break;
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE) {
            quitRequested = true;
            Application::Quit();
        }
        break;
    case SDL_APP_LOWMEMORY:
        LowMemory::Notify();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateArea();
        if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) ReadDisplay();
        // The frame number in both lines shows that no frame ran in between.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused) {
            focused = false;
            pausedAt = SDL_GetTicks64();
            Audio::SetPaused(true);
            Log::Info(fmt::format("Window: focus lost at frame {}; the game pauses", Time::FrameCount()));
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused) {
            focused = true;
            Audio::SetPaused(false);
            Log::Info(fmt::format("Window: focus back at frame {} after {:.1f} s; the game goes on", Time::FrameCount(),
                                  static_cast<double>(SDL_GetTicks64() - pausedAt) / 1000.0));
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            native->mouseDown = true;
            PointerEvents::MouseDown(ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && native->mouseDown) {
            native->mouseDown = false;
            PointerEvents::MouseUp(ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            PointerEvents::MouseMove(ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(native->window, &ww, &wh);
        const Vector2 p = ToPixels(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
        // Finger ids are 64-bit; ours are ints, and the mouse keeps its own id.
        int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
        if (id == PointerEvents::MouseId) id = 0;
        if (e.type == SDL_FINGERDOWN) PointerEvents::TouchDown(id, p);
        else if (e.type == SDL_FINGERUP) PointerEvents::TouchUp(id, p);
        else PointerEvents::TouchMove(id, p);
        break;
    }
    default:
        break;
    }
}

void Window::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(&e);
    if (focused) return;
    // Paused while another window has the focus: nothing runs, nothing is drawn, and the time
    // spent waiting is not played (no catch-up of game time and physics steps at the return).
    while (!focused && !quitRequested && SDL_WaitEvent(&e)) HandleEvent(&e);
    Application::SkipPausedTime();
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(native->window); }

std::string Window::Description() const {
    int major = 0, minor = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    const char* driver = SDL_GetCurrentVideoDriver();
    return std::string("video driver ") + (driver ? driver : "none") + ", OpenGL " + std::to_string(major) + "." +
           std::to_string(minor) + " core, picture " + std::to_string(area.width) + "x" + std::to_string(area.height);
}

}  // namespace Engine
