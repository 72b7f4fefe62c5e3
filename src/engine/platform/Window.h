#pragma once
// The desktop window (SDL2) with its OpenGL context. The picture keeps the aspect the window
// opened with (portrait 9:16 by default): a resized window shows it as large as fits, centred
// between black bars, and Screen is the size of that area in drawable pixels (high-DPI aware).
// Mouse and touch events become PointerEvents in the same pixels; the window closing or Escape
// asks the application to quit; losing the focus pauses until it comes back. The window also
// tells the platform what it learns of the display: dpi and refresh rate (their fallbacks while
// the system does not say, as under Xvfb), the safe area, and the system's low-memory notice.
//
// With SDL_VIDEODRIVER=offscreen (Mesa) the window is invisible but renders, for screenshots
// without a display.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/DeviceProfile.h"

namespace Engine {

struct WindowOptions {
    int width = 540;   // logical pixels
    int height = 960;
    bool fullscreen = false;
    bool hidden = false;  // for pictures only: never shown
    // A simulated phone: its insets give the safe area (the whole window without one).
    std::optional<DeviceProfile> deviceProfile = std::nullopt;
    std::string title = "Starcut";
};

// The area of a drawable of this size that shows a picture of aspect width ÷ height, centred.
struct LetterboxArea {
    int x = 0, y = 0, width = 0, height = 0;
    static LetterboxArea Fit(int drawableWidth, int drawableHeight, float aspect);
};

class Window {
public:
    // Null, with the reason in `error`, when no window or no OpenGL 3.3 core context can be made.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the queued system events; while the window has lost the focus, waits for it to
    // come back (or for a quit). Updates Screen when the size changed.
    void PollEvents();
    void SwapBuffers();

    const LetterboxArea& Area() const { return area; }
    bool QuitRequested() const { return quitRequested; }
    // A short line for the log: driver, OpenGL version and renderer.
    std::string Description() const;

private:
    Window() = default;
    void UpdateArea();
    // Dpi and refresh rate of the display the window is on.
    void ReadDisplay();
    void HandleEvent(const void* event);
    Vector2 ToPixels(float windowX, float windowY) const;

    struct Native;
    std::unique_ptr<Native> native;
    float aspect = 9.0f / 16.0f;
    std::optional<DeviceProfile> deviceProfile;
    LetterboxArea area;
    bool focused = true;
    std::uint64_t pausedAt = 0;  // SDL ticks (ms) when the focus went
    bool quitRequested = false;
};

}  // namespace Engine
