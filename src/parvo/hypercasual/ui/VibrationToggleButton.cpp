/*
 * Flips the state on each button click, redraws the sprite, and keeps `clicked` set until
 * ResetClicked.
 */
#include "parvo/hypercasual/ui/VibrationToggleButton.h"

namespace Parvo::HyperCasual {

void VibrationToggleButton::ManualStart(bool supported, bool initiallyOn) {
    // Returns before the listener is added, and `initiallyOn` is dropped.
    if (!supported) {
        Owner().SetActive(false);
        return;
    }
    isOn = initiallyOn;
    if (Engine::Button* b = button.Get()) {
        // The listener looks the toggle up again on each click and does nothing when the reference
        // yields null.
        Engine::Ref<VibrationToggleButton> self(this);
        b->OnClick().AddListener([self] {
            if (VibrationToggleButton* toggle = self.Get()) toggle->OnClick();
        });
    }
    ShowSprite();
}

void VibrationToggleButton::OnClick() {
    clicked = true;
    isOn = !isOn;
    ShowSprite();
}

void VibrationToggleButton::ShowSprite() {
    if (Engine::Image* image = icon.Get()) image->SetSprite(isOn ? onSprite : offSprite);
}

}  // namespace Parvo::HyperCasual
