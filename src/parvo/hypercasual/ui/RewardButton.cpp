/*
 * Turns pointer events into a callback, filtered by state that is refreshed from outside.
 * ManualStart stores the callback and the untinted colours and has to come first; ManualUpdate
 * then works out whether the button is loading and recolours it. Fire relies on the loading flag
 * of the latest update.
 */
#include "parvo/hypercasual/ui/RewardButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "parvo/hypercasual/SoundManager.h"

namespace Parvo::HyperCasual {
namespace {

Engine::Color Tinted(const Engine::Color& c, const Engine::Color& tint) {
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

// Switches the whole object, not just the image component; Free reads this same flag on the movie
// icon.
void SetShown(Engine::Image* image, bool shown) {
    if (image) image->Owner().SetActive(shown);
}

}  // namespace

void RewardButton::ManualStart(std::function<void(int)> fire, bool free, const std::string& textOverride, int buttonId,
                               SoundManager* sounds) {
    onFire = std::move(fire);
    id = buttonId;
    pressed = false;
    soundManager = sounds;
    // Only hides the icon: passing false does not bring back one that is already hidden.
    if (free) ToFree();
    if (!textOverride.empty() && text) text->SetText(textOverride);
    // The images must show their normal colours at this moment. Tints are computed from these
    // copies and not from the current colour, so repeated updates do not darken the button
    // further.
    if (movieIcon) originalMovieIconColor = movieIcon->color;
    if (baseImage) originalBaseColor = baseImage->color;
}

bool RewardButton::Free() const { return !movieIcon || !movieIcon->Owner().ActiveSelf(); }

void RewardButton::ToFree() { SetShown(movieIcon.Get(), false); }

void RewardButton::EnableClick(DragAction begin, DragAction end) {
    useClick = true;
    onBeginDrag = std::move(begin);
    onEndDrag = std::move(end);
}

void RewardButton::ManualUpdate(bool rewardedReady, float deltaTime) {
    loading = !Free() && !rewardedReady;
    Engine::Image* base = baseImage.Get();
    Engine::Image* movie = movieIcon.Get();
    if (loading || pressed) {
        if (base) base->color = Tinted(originalBaseColor, inactiveColorTint);
        if (movie) movie->color = Tinted(originalMovieIconColor, inactiveColorTint);
        SetShown(loadingIcon.Get(), !pressed);
        if (!pressed && loadingIcon) {
            // Clockwise on screen: about the axis that faces the viewer.
            Engine::Transform& spinner = loadingIcon->GetTransform();
            // One turn per second: a step of 0.25 s adds −90.
            spinner.SetLocalRotation(spinner.LocalRotation() * Engine::Math::AngleAxis(-360.0f * deltaTime, {0, 0, 1}));
        }
    } else {
        if (base) base->color = originalBaseColor;
        if (movie) movie->color = originalMovieIconColor;
        SetShown(loadingIcon.Get(), false);
    }
    // Comes last because the branch above may just have restored the normal colour.
    if (useInactiveColorWhenLocked && !Free() && base) base->color = Tinted(originalBaseColor, inactiveColorTint);
}

void RewardButton::OnPointerDown(Engine::PointerEventData&) {
    // useClick selects either this event or the click, so one touch does not fire through both.
    if (!useClick) Fire();
}

void RewardButton::OnPointerClick(Engine::PointerEventData&) {
    if (useClick && !dragging) Fire();
}

void RewardButton::OnBeginDrag(Engine::PointerEventData& eventData) {
    dragging = true;
    if (onBeginDrag) onBeginDrag(eventData);
}

void RewardButton::OnEndDrag(Engine::PointerEventData& eventData) {
    dragging = false;
    if (onEndDrag) onEndDrag(eventData);
}

void RewardButton::Fire() {
    if (pressed || loading || !Owner().ActiveInHierarchy()) return;
    if (!soundName.empty() && soundManager) soundManager->PlaySe(soundName, 0.0f, false, true, 1.0f);
    if (onFire) onFire(id);
}

}  // namespace Parvo::HyperCasual
