/*
 * Keeps the screen's values in one static struct, without a lock, which the setters change and the
 * getters read. Safe area and render size are optionals: while unset, they are worked out from the
 * current width and height at each call.
 */
#include "engine/platform/Screen.h"

#include <algorithm>
#include <optional>

namespace Engine {
namespace {

struct ScreenState {
    int width = Screen::DefaultWidth;
    int height = Screen::DefaultHeight;
    float dpi = Screen::FallbackDpi;
    std::optional<Rect> safeArea;  // none: the whole screen
    std::optional<std::pair<int, int>> resolution;  // none: the screen size
    bool fullScreen = false;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }

void Screen::SetSize(int newWidth, int newHeight) {
    State().width = std::max(1, newWidth);
    State().height = std::max(1, newHeight);
}

float Screen::Dpi() { return State().dpi; }
// The comparison is false for NaN too, so that also gives the fallback.
void Screen::SetDpi(float dpi) { State().dpi = dpi > 0.0f ? dpi : FallbackDpi; }

Rect Screen::SafeArea() {
    const ScreenState& s = State();
    return s.safeArea.value_or(Rect{0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)});
}
// Stored as given, not clipped to the screen; later size changes leave it alone.
void Screen::SetSafeArea(const Rect& area) { State().safeArea = area; }

int Screen::RenderWidth() { return State().resolution ? State().resolution->first : State().width; }
int Screen::RenderHeight() { return State().resolution ? State().resolution->second : State().height; }
bool Screen::FullScreen() { return State().fullScreen; }

void Screen::SetResolution(int width, int height, bool fullScreen) {
    State().resolution = std::pair(std::max(1, width), std::max(1, height));
    State().fullScreen = fullScreen;
}

// A fresh struct brings back the member initialisers and empties both optionals.
void Screen::Reset() { State() = ScreenState{}; }

}  // namespace Engine
