#pragma once
// An on/off switch: a click flips it and calls the OnValueChanged listeners with the new state.
// `graphic` (the check mark) is enabled while it is on.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

class Toggle final : public Component, public IPointerClickHandler {
public:
    bool interactable = true;
    Ref<Graphic> graphic;

    template <class Archive> void Fields(Archive& ar) {
        ar("interactable", interactable);
        ar("isOn", isOn);
        ar("graphic", graphic);
    }

    bool IsOn() const { return isOn; }
    // Notifies the listeners when the state changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    UiEvent<bool>& OnValueChanged() { return onValueChanged; }

    void OnStart() override;
    void OnPointerClick(PointerEventData& eventData) override;

    Toggle();

private:
    void ShowState();

    bool isOn = false;  // designer field: the state the switch starts in
    UiEvent<bool> onValueChanged;
};

}  // namespace Engine
