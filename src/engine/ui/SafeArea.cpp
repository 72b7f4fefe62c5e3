/*
 * Turns the safe area's pixel margins into canvas units and sets them as the panel's offsets.
 */
#include "engine/ui/SafeArea.h"

#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

SafeAreaInsets FitToSafeArea(RectTransform& panel, const Rect& safeArea, const Vector2& screenSize, float canvasWidth) {
    // A screen 1000 pixels wide on a canvas 500 wide gives 0.5, so a 40-pixel margin becomes 20
    // units. A zero width gives zero insets instead of a division by zero.
    const float s = screenSize.x > 0.0f ? canvasWidth / screenSize.x : 0.0f;
    SafeAreaInsets insets;
    insets.left = safeArea.x * s;
    insets.right = (screenSize.x - (safeArea.width + safeArea.x)) * s;
    insets.bottom = safeArea.y * s;
    insets.top = (screenSize.y - (safeArea.height + safeArea.y)) * s;
    panel.SetOffsetMin({insets.left, insets.bottom});
    panel.SetOffsetMax({-insets.right, -insets.top});
    return insets;
}

SafeAreaInsets FitToScreenSafeArea(RectTransform& panel) {
    const RectTransform* parent = panel.ParentRect();
    if (!parent) return {};
    const Vector2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    return FitToSafeArea(panel, Screen::SafeArea(), screen, parent->GetRect().width);
}

}  // namespace Engine
