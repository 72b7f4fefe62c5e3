/*
 * Shows a panel over the whole screen and lets the player close it once a countdown has run out.
 * Open builds the widgets, stores the content in the component and calls Refresh for the first
 * state; from then on OnFrameStep adds up the time and Refresh derives the button and the
 * countdown text from it. Close and Dismiss both destroy the canvas object, but only Close runs
 * onClose.
 */
#include "engine/sdk/StandInScreen.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFactory.h"

namespace Engine::Sdk {

StandInScreen* StandInScreen::Open(Content content) {
    Canvas* canvas = UiFactory::CreateCanvas(content.name, SortingOrder);
    GameObject* root = canvas->GetGameObject();
    auto* screen = root->AddComponent<StandInScreen>();

    // The shade takes every press that lands anywhere on the screen.
    UiFactory::CreateImage(root, "Shade", UiLayout::Fill(), {0.0f, 0.0f, 0.0f, 0.8f});
    Image* panel = UiFactory::CreateImage(root, "Panel", UiLayout::At({0.5f, 0.5f}, {0, 60}, {900, 1200}), content.panelColor);
    GameObject* panelObject = panel->GetGameObject();
    UiFactory::CreateText(panelObject, "Title", UiLayout::At({0.5f, 1.0f}, {0, -80}, {840, 200}), content.title, 80,
                          Text::Anchor::MiddleCenter);
    UiFactory::CreateText(panelObject, "Body", UiLayout::At({0.5f, 0.5f}, {0, 0}, {840, 600}), content.body, 52,
                          Text::Anchor::MiddleCenter, {0.9f, 0.9f, 0.9f, 1.0f});
    if (content.onPanelClick) {
        // The listener reads the callback from the component, not from the local content, which is
        // moved away further down.
        Ref<StandInScreen> self(screen);
        panelObject->AddComponent<Button>()->OnClick().AddListener([self] {
            if (StandInScreen* s = self.Get(); s && s->content.onPanelClick) s->content.onPanelClick();
        });
    }
    // The countdown and the close button share one spot; Refresh leaves the text empty whenever
    // the button is shown.
    screen->countdown = UiFactory::CreateText(root, "Countdown", UiLayout::At({0.5f, 0.0f}, {0, 200}, {800, 100}), "", 56,
                                              Text::Anchor::MiddleCenter);
    Button* close = UiFactory::CreateButton(root, "CloseButton", UiLayout::At({0.5f, 0.0f}, {0, 200}, {480, 120}),
                                            content.closeLabel, {0.85f, 0.85f, 0.85f, 1.0f});
    close->GetGameObject()->GetComponentInChildren<Text>()->color = {0.1f, 0.1f, 0.1f, 1.0f};
    Ref<StandInScreen> self(screen);
    close->OnClick().AddListener([self] {
        if (StandInScreen* s = self.Get()) s->Close();
    });
    screen->closeButton = close->GetGameObject();
    // Moved after the last use of the local content but before Refresh, which would otherwise see
    // the default wait of 0 and show the button at once.
    screen->content = std::move(content);
    screen->Refresh();
    return screen;
}

void StandInScreen::Dismiss() { Destroy(GetGameObject()); }

bool StandInScreen::CloseButtonShown() const { return closeButton && closeButton->ActiveSelf(); }

const std::string& StandInScreen::CountdownText() const {
    // The function returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    return countdown ? countdown->GetText() : none;
}

void StandInScreen::Close() {
    if (!CloseButtonShown()) return;
    // Copied first, because the content belongs to the component that Dismiss destroys.
    std::function<void()> onClose = content.onClose;
    Dismiss();
    if (onClose) onClose();
}

void StandInScreen::OnFrameStep() {
    elapsed += Time::UnscaledDeltaTime();
    Refresh();
}

void StandInScreen::Refresh() {
    const double remaining = content.closeAfterSeconds - elapsed;
    const bool canClose = remaining <= 0.0;
    if (closeButton) closeButton->SetActive(canClose);
    // A screen that never offers a close (an infinite wait) shows no countdown either.
    const bool counting = !canClose && std::isfinite(remaining);
    // Rounded up: 4.2 seconds left reads "Close in 5", and the text cannot show 0 while the button
    // is still hidden.
    if (countdown) countdown->SetText(counting ? "Close in " + std::to_string(static_cast<int>(std::ceil(remaining))) : "");
}

}  // namespace Engine::Sdk
