/*
 * Builds UI objects in code, each helper adding to the one below it: CreateRect makes the object
 * and copies the layout, CreateImage and CreateText add a graphic to it, and CreateButton combines
 * an image, a label and a Button. The returned component is the handle for further setup; its
 * object is reached through it.
 */
#include "engine/ui/UiFactory.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UiFactory {

Canvas* CreateCanvas(const std::string& name, int sortingOrder, GameObject* parent) {
    GameObject* object = GameObject::Create(name, parent);
    object->AddComponent<RectTransform>();
    auto* canvas = object->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    object->AddComponent<CanvasScaler>();
    object->AddComponent<GraphicRaycaster>();
    return canvas;
}

RectTransform* CreateRect(GameObject* parent, const std::string& name, const UiLayout& layout) {
    auto* rect = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rect->anchorMin = layout.anchorMin;
    rect->anchorMax = layout.anchorMax;
    rect->pivot = layout.pivot;
    rect->anchoredPosition = layout.anchoredPosition;
    rect->sizeDelta = layout.sizeDelta;
    return rect;
}

Image* CreateImage(GameObject* parent, const std::string& name, const UiLayout& layout, const Color& color,
                   bool raycastTarget) {
    // Owner() leads back to the new object, so the image shares it with the rectangle.
    auto* image = CreateRect(parent, name, layout)->Owner().AddComponent<Image>();
    image->color = color;
    image->raycastTarget = raycastTarget;
    return image;
}

Text* CreateText(GameObject* parent, const std::string& name, const UiLayout& layout, const std::string& text,
                 int fontSize, Text::Anchor alignment, const Color& color) {
    auto* label = CreateRect(parent, name, layout)->Owner().AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = color;
    // Labels take no pointer hits, so a click on a button's text can reach the background behind
    // it.
    label->raycastTarget = false;
    return label;
}

Button* CreateButton(GameObject* parent, const std::string& name, const UiLayout& layout, const std::string& label,
                     const Color& color) {
    Image* background = CreateImage(parent, name, layout, color);
    GameObject* object = background->GetGameObject();
    // The label's size follows sizeDelta.y, not the resulting height: 90 gives 40, while 40 would
    // give 18 and is raised to 24.
    CreateText(object, "Label", UiLayout::Fill(), label, std::max(24, static_cast<int>(layout.sizeDelta.y * 0.45f)),
               Text::Anchor::MiddleCenter);
    return object->AddComponent<Button>();
}

}  // namespace Engine::UiFactory
