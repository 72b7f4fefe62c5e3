/*
 * Tells a component when its effective enabled state changes, and passes transform and coroutine
 * calls on to the game object and Routines.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace Engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return gameObject->GetTransform(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (!gameObject || gameObject->IsTemplate() || !Alive()) return;
    const bool now = IsActiveAndEnabled();
    // Enabling a component on an inactive object changes only the flag. The new state is stored
    // before the hook, so a nested SetEnabled compares against it.
    if (now == effectiveEnabled) return;
    effectiveEnabled = now;
    if (now) OnEnable(); else OnDisable();
}

bool Component::IsActiveAndEnabled() const {
    return enabled && Alive() && gameObject && gameObject->ActiveInHierarchy();
}

RoutineHandle Component::StartCoroutine(Coroutine routine) { return Routines::Start(*this, std::move(routine)); }

void Component::StopAllCoroutines() { Routines::StopAll(*this); }

}  // namespace Engine
