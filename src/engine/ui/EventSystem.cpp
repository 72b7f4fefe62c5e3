/*
 * Turns queued pointer events into presses, releases, clicks and drags on UI objects. Once per
 * Input phase Process applies the events in order; Apply updates the pointer's entry, raycasts,
 * and calls Press, Release or BeginDragIfMoved. Press stores the press and drag targets that the
 * later steps rely on. The pointers still known are then raycast again, so their hits stay current
 * when the UI moves under a resting pointer.
 */
#include "engine/ui/EventSystem.h"

#include <exception>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Raycaster.h"

namespace Engine {
namespace {

// A failure escaping a handler or a raycaster is logged and the frame goes on.
template <class Call>
void Guarded(const Component& c, const char* what, Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Exception(e.what(), std::string("in ") + what + " of " + c.Owner().Name());
    } catch (...) {
        Log::Exception("unknown exception", std::string("in ") + what + " of " + c.Owner().Name());
    }
}

template <class Handler>
bool HasHandler(const GameObject& object) {
    for (const auto& c : object.Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return true;
    return false;
}

// The object itself or its nearest ancestor with an enabled Handler.
template <class Handler>
GameObject* FindHandlerInParents(GameObject* object) {
    // A hit on a label inside a button climbs to the object that holds the Button.
    for (; object; object = object->Parent())
        if (object->Alive() && object->ActiveInHierarchy() && HasHandler<Handler>(*object)) return object;
    return nullptr;
}

// Calls every enabled Handler of the object; handlers may add or destroy components meanwhile.
template <class Handler, class Call>
void Execute(GameObject* object, const char* what, Call call) {
    if (!object || !object->Alive()) return;
    // The targets are gathered as Refs first, since a handler can change the component list during
    // the loop. Enabled is tested right before each call, so a component that an earlier handler
    // disabled or destroyed is skipped.
    std::vector<Ref<Component>> targets;
    for (const auto& c : object->Components())
        if (dynamic_cast<Handler*>(c.get())) targets.emplace_back(c.get());
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        Guarded(*c, what, [&] { call(*dynamic_cast<Handler*>(c)); });
    }
}

}  // namespace

EventSystem* EventSystem::Current() { return World::Current<EventSystem>(); }

void EventSystem::OnEnable() {
    World::SetCurrent(this);
    Ref<EventSystem> self(this);
    frameService = Application::Add(FramePhase::Input, "event system", [self] {
        if (EventSystem* system = self.Get(); system && system->IsActiveAndEnabled()) system->Process();
    });
}

void EventSystem::OnDisable() {
    Application::Remove(frameService);
    frameService = 0;
    // Another system enabled later has already taken this place and must keep it, so only the
    // current one clears it.
    if (World::Current<EventSystem>() == this) World::SetCurrent<EventSystem>(nullptr);
}

void EventSystem::Process() {
    // Events are applied one by one, not merged, so a press and release within one frame still
    // make a click.
    for (const PointerEvent& event : PointerEvents::TakeAll()) Apply(event);
    for (auto& [id, data] : pointers) {
        Raycast(data);
        BeginDragIfMoved(data);
    }
}

void EventSystem::Apply(const PointerEvent& event) {
    // A known pointer keeps its press and drag state. A new one has no earlier position to compare
    // with, so its delta is zero.
    auto [it, added] = pointers.try_emplace(event.pointerId);
    PointerEventData& data = it->second;
    data.pointerId = event.pointerId;
    data.delta = added ? Vector2(0.0f) : event.position - data.position;
    data.position = event.position;

    switch (event.kind) {
        case PointerEvent::Kind::Move:
            Raycast(data);
            BeginDragIfMoved(data);
            break;
        case PointerEvent::Kind::Down:
            // A second press without a release in between ends the first one.
            if (data.pressed) Release(data);
            Raycast(data);
            Press(data);
            break;
        case PointerEvent::Kind::Up:
            // The raycast must precede Release, which compares the object now under the pointer
            // with the pressed one.
            Raycast(data);
            if (data.pressed) Release(data);
            break;
    }
    // A touch exists only while it is down; the mouse stays known.
    if (event.pointerId != PointerEvents::MouseId && !data.pressed) pointers.erase(event.pointerId);
}

void EventSystem::RaycastAll(const PointerEventData& pointer, std::vector<RaycastResult>& results) const {
    results.clear();
    for (Raycaster* raycaster : Raycaster::All())
        Guarded(*raycaster, "a raycaster query", [&] { raycaster->Query(pointer, results); });
}

void EventSystem::Raycast(PointerEventData& data) {
    std::vector<RaycastResult> results;
    RaycastAll(data, results);
    // The first result counts as the hit, so the order in which the raycasters deliver decides
    // what is on top. No result clears the old hit.
    data.pointerCurrentRaycast = results.empty() ? RaycastResult() : results.front();
}

void EventSystem::Press(PointerEventData& data) {
    data.pressed = true;
    data.eligibleForClick = true;
    data.dragging = false;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;

    GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();
    GameObject* target = FindHandlerInParents<IPointerDownHandler>(hit);
    Execute<IPointerDownHandler>(target, "a pointer press", [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An object that only wants clicks still takes the press, so that it can be clicked.
    if (!target) target = FindHandlerInParents<IPointerClickHandler>(hit);
    // Release clicks only if this same object is also the nearest click handler under the pointer.
    data.pointerPress = target;
    // Searched from the hit on its own, so the drag target may be a different object from the
    // press target, such as an ancestor of it.
    data.pointerDrag = FindHandlerInParents<IBeginDragHandler>(hit);
}

void EventSystem::Release(PointerEventData& data) {
    // Cleared before the handlers run, so they see the pointer as up. Apply reads it afterwards to
    // forget a finished touch.
    data.pressed = false;
    GameObject* pressTarget = data.pointerPress.Get();
    Execute<IPointerUpHandler>(pressTarget, "a pointer release", [&](IPointerUpHandler& h) { h.OnPointerUp(data); });

    GameObject* under = FindHandlerInParents<IPointerClickHandler>(data.pointerCurrentRaycast.gameObject.Get());
    // Letting go elsewhere gives no click, while sliding off and back before the release still
    // does. A drag does not clear eligibleForClick by itself; a handler can do so through the
    // event data.
    if (pressTarget && data.eligibleForClick && under == pressTarget)
        Execute<IPointerClickHandler>(pressTarget, "a pointer click", [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (data.dragging)
        Execute<IEndDragHandler>(data.pointerDrag.Get(), "a drag end", [&](IEndDragHandler& h) { h.OnEndDrag(data); });

    // Reset only now, because the handlers above still needed these values.
    data.eligibleForClick = false;
    data.dragging = false;
    data.pointerPress = nullptr;
    data.pointerDrag = nullptr;
}

void EventSystem::BeginDragIfMoved(PointerEventData& data) {
    if (!data.pressed || data.dragging || !data.pointerDrag) return;
    const Vector2 moved = data.position - data.pressPosition;
    // Squared lengths avoid a square root. With a threshold of 10, a move of (6, 8) gives 100,
    // which is not below 100, so the drag begins.
    if (glm::dot(moved, moved) < dragThreshold * dragThreshold) return;
    // Set before the handlers are called, so a press begins at most one drag and Release knows to
    // end it.
    data.dragging = true;
    Execute<IBeginDragHandler>(data.pointerDrag.Get(), "a drag begin", [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    // The result points into the pointer table, and a touch's entry is erased when it ends, so
    // callers must not keep it.
    const auto it = pointers.find(pointerId);
    return it == pointers.end() ? nullptr : &it->second;
}

}  // namespace Engine
