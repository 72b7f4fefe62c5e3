#pragma once
// The window's pixel space: pointer positions, screen points of cameras and the safe area all
// use it, origin at the bottom-left. The window sets it from its drawable size, together with the
// display's dpi and the safe area; headless runs keep the portrait reference size, the fallback
// dpi and a full-screen safe area unless told otherwise.
//
// The 3D render size (SetResolution) is separate: the picture is drawn at that size and scaled to
// the window, while pointer pixels and the UI keep the window's size.

#include "engine/core/Rect.h"

namespace Engine {

class Screen {
public:
    static constexpr int DefaultWidth = 1080;
    static constexpr int DefaultHeight = 1920;
    // What Dpi() reports while the display does not say (headless, Xvfb): the common phone
    // baseline, so that dpi-based sizes come out as on a plain phone screen.
    static constexpr float FallbackDpi = 160.0f;

    static int Width();
    static int Height();
    // Sizes below one pixel are taken as one, so nothing divides by zero. The safe area and the
    // render size follow a size change until they are set on their own.
    static void SetSize(int width, int height);

    // Physical dots per inch; never 0.
    static float Dpi();
    // A value of 0 or less (unknown) reports the fallback.
    static void SetDpi(float dpi);

    // The part of the screen not covered by notches and rounded corners, in screen pixels.
    static Rect SafeArea();
    static void SetSafeArea(const Rect& area);

    // The 3D render size; the screen size until set.
    static int RenderWidth();
    static int RenderHeight();
    static bool FullScreen();
    static void SetResolution(int width, int height, bool fullScreen);

    // Back to the defaults (tests).
    static void Reset();
};

}  // namespace Engine
