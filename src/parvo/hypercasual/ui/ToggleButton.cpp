/*
 * Runs a two-state switch off one position between 0 and 1, which ManualStart sets, ManualUpdate
 * moves toward the end chosen by `on`, and Apply turns into knob offset and background colour.
 */
#include "parvo/hypercasual/ui/ToggleButton.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace Parvo::HyperCasual {

void ToggleButton::ManualStart(bool initiallyOn) {
    on = initiallyOn;
    normalizedPosition = on ? 1.0f : 0.0f;
    if (Engine::Image* knob = innerImage.Get())
        if (Engine::RectTransform* rect = knob->GetRectTransform()) rect->anchoredPosition.y = 0.0f;
    Apply();
}

void ToggleButton::ManualUpdate(float deltaTime) {
    // A switch with no slide time jumps to its end.
    const float step = moveDuration > 0.0f ? deltaTime / moveDuration : 1.0f;
    // With a 0.25 s slide, a 0.05 s frame moves 0.2, so about five frames cross it; a flip midway
    // turns back from the current place.
    const float position = std::clamp(normalizedPosition + (on ? step : -step), 0.0f, 1.0f);
    // Clamping gives exactly 0 or 1 at the ends, so this equality holds at rest and skips Apply.
    if (position == normalizedPosition) return;
    normalizedPosition = position;
    Apply();
}

void ToggleButton::Apply() {
    if (Engine::Image* knob = innerImage.Get())
        if (Engine::RectTransform* rect = knob->GetRectTransform()) rect->anchoredPosition.x = moveWidth * normalizedPosition;
    if (Engine::Image* base = baseImage.Get()) {
        const float t = normalizedPosition;
        base->color = {offBaseColor.r + (onBaseColor.r - offBaseColor.r) * t, offBaseColor.g + (onBaseColor.g - offBaseColor.g) * t,
                       offBaseColor.b + (onBaseColor.b - offBaseColor.b) * t, offBaseColor.a + (onBaseColor.a - offBaseColor.a) * t};
    }
}

}  // namespace Parvo::HyperCasual
