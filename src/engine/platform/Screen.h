#pragma once
// The window's pixel space: pointer positions, screen points of cameras and the safe area all
// use it, origin at the bottom-left. The window sets it from its drawable size; headless runs
// keep the portrait reference size unless told otherwise.

namespace Engine {

class Screen {
public:
    static constexpr int DefaultWidth = 1080;
    static constexpr int DefaultHeight = 1920;

    static int Width();
    static int Height();
    // Sizes below one pixel are taken as one, so nothing divides by zero.
    static void SetSize(int width, int height);
    // Back to the default size (tests).
    static void Reset();
};

}  // namespace Engine
