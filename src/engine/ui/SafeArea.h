#pragma once
// Fits a panel to the screen's safe area (the part no notch, rounded corner or system bar
// covers). The insets are the screen's margins around the safe rectangle in canvas units, with
// s = canvas width ÷ screen width for both axes (the canvas scale is uniform); the panel, anchored
// to its parent's corners, then spans exactly the safe rectangle.

#include "engine/core/Math.h"
#include "engine/core/Rect.h"

namespace Engine {

class RectTransform;

struct SafeAreaInsets {
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
};

// `safeArea` in screen pixels, origin bottom-left. Sets the panel's lower-left offset to
// (left, bottom) and its upper-right offset to (−right, −top).
SafeAreaInsets FitToSafeArea(RectTransform& panel, const Rect& safeArea, const Vector2& screenSize, float canvasWidth);
// The same with the screen's size and safe area, for a panel that spans its parent, the canvas
// root (its width gives the scale). A panel without a parent is left as it is.
SafeAreaInsets FitToScreenSafeArea(RectTransform& panel);

}  // namespace Engine
