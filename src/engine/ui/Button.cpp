/*
 * Puts pointer clicks and presses from code through the same check.
 */
#include "engine/ui/Button.h"

namespace Engine {

void Button::Click() {
    if (interactable && IsActiveAndEnabled()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Click(); }

}  // namespace Engine
