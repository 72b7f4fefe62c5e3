#pragma once
// A clickable UI object: a press and release over it (the event system's click) calls the
// listeners added to OnClick, while it is interactable, enabled and active. It needs a graphic
// that takes hits on its object or below it to be found by the graphic raycaster.

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

class Button final : public Component, public IPointerClickHandler {
public:
    bool interactable = true;

    template <class Archive> void Fields(Archive& ar) { ar("interactable", interactable); }

    UiEvent<>& OnClick() { return onClick; }
    // What a click does; also for code that presses the button itself.
    void Click();

    void OnPointerClick(PointerEventData& eventData) override;

private:
    UiEvent<> onClick;
};

}  // namespace Engine
