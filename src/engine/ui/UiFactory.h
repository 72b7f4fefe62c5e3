#pragma once
// UI objects made in code: canvases, rectangles, images, texts and buttons, for screens that
// no template describes (the SDK stand-ins' screens).

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace Engine {

class Button;
class Canvas;
class Image;
class RectTransform;

// Where a rectangle sits in its parent (see RectTransform).
struct UiLayout {
    Vector2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, anchoredPosition{0.0f}, sizeDelta{100.0f};

    // The whole parent, inset by `margin` on every side.
    static UiLayout Fill(float margin = 0.0f) { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * margin, -2 * margin}}; }
    // A fixed size at a point of the parent (its anchor), the pivot on that point.
    static UiLayout At(Vector2 anchor, Vector2 position, Vector2 size) { return {anchor, anchor, anchor, position, size}; }
};

namespace UiFactory {

// A screen-space canvas scaled from the 1080 × 1920 portrait reference by width, with a raycaster.
Canvas* CreateCanvas(const std::string& name, int sortingOrder, GameObject* parent = nullptr);
RectTransform* CreateRect(GameObject* parent, const std::string& name, const UiLayout& layout);
Image* CreateImage(GameObject* parent, const std::string& name, const UiLayout& layout, const Color& color,
                   bool raycastTarget = true);
Text* CreateText(GameObject* parent, const std::string& name, const UiLayout& layout, const std::string& text,
                 int fontSize, Text::Anchor alignment, const Color& color = {1, 1, 1, 1});
// A coloured rectangle with a centred label that clicks.
Button* CreateButton(GameObject* parent, const std::string& name, const UiLayout& layout, const std::string& label,
                     const Color& color);

}  // namespace UiFactory
}  // namespace Engine
