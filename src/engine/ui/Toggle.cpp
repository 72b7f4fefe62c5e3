/*
 * Keeps the mark's enabled state in step with the switch. Clicks go through SetIsOn, which updates
 * state and mark before calling listeners, and only on a change.
 */
#include "engine/ui/Toggle.h"

namespace Engine {

Toggle::Toggle() { SetHooks(Hook::Start); }

void Toggle::OnStart() { ShowState(); }

void Toggle::SetIsOn(bool value) {
    if (value == isOn) return;
    SetIsOnWithoutNotify(value);
    onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    ShowState();
}

void Toggle::ShowState() {
    if (Graphic* mark = graphic.Get()) mark->SetEnabled(isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (interactable && IsActiveAndEnabled()) SetIsOn(!isOn);
}

}  // namespace Engine
