/*
 * Builds a banner strip on a canvas of its own and keeps it just above the screen's bottom inset.
 * Open creates the objects, connects the click and fits the strip before it returns, and each
 * frame step repeats the fit. The component sits on the canvas object, so Dismiss removes the
 * whole banner by destroying that object.
 */
#include "engine/sdk/StandInBanner.h"

#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

namespace Engine::Sdk {

StandInBanner* StandInBanner::Open(const Color& background, const std::string& label, std::function<void()> onClick) {
    Canvas* canvas = UiFactory::CreateCanvas("LocalAdBanner", SortingOrder);
    GameObject* root = canvas->GetGameObject();
    auto* banner = root->AddComponent<StandInBanner>();

    Image* strip = UiFactory::CreateImage(root, "Strip", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, Height}}, background);
    GameObject* stripObject = strip->GetGameObject();
    // The creative: a 320 × 50 dp house ad in the strip's middle.
    Image* creative = UiFactory::CreateImage(stripObject, "Creative", UiLayout::At({0.5f, 0.5f}, {0, 0}, {960, Height}),
                                             {0.12f, 0.22f, 0.4f, 1.0f}, false);
    UiFactory::CreateText(creative->GetGameObject(), "Label", UiLayout::Fill(12), label, 44, Text::Anchor::MiddleCenter);
    // The Button sits on the strip, not on the creative, so a press beside the creative counts as
    // well.
    stripObject->AddComponent<Button>()->OnClick().AddListener(std::move(onClick));

    banner->strip = stripObject->GetComponent<RectTransform>();
    banner->background = strip;
    banner->FitAboveBottomInset();
    return banner;
}

void StandInBanner::Dismiss() { Destroy(GetGameObject()); }

void StandInBanner::SetBackground(const Color& color) {
    if (Image* image = background.Get()) image->color = color;
}

// Refitted every frame: the window can change the screen's size and with it the inset.
void StandInBanner::OnFrameStep() { FitAboveBottomInset(); }

void StandInBanner::FitAboveBottomInset() {
    const auto* canvasRect = GetGameObject()->GetComponent<RectTransform>();
    RectTransform* rect = strip.Get();
    if (!canvasRect || !rect || Screen::Width() <= 0) return;
    // The inset is in screen pixels, the position in canvas units. A 1080-unit canvas on a
    // 720-pixel screen gives 1.5, so a 40-pixel inset lifts the strip by 60 units.
    const float canvasUnitsPerPixel = canvasRect->GetRect().width / static_cast<float>(Screen::Width());
    rect->anchoredPosition.y = Screen::SafeArea().y * canvasUnitsPerPixel;
}

}  // namespace Engine::Sdk
