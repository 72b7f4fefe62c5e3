#pragma once
// Turns the platform's pointer events into pointer calls on scene objects. Once per frame, before
// the physics steps, it takes the queued events in order; each event updates its pointer, asks
// the raycasters what lies under it, and delivers a press to the top hit's object (or its nearest
// ancestor with a press handler) and a release to the object that took the press. Then it asks
// the raycasters once more for every pointer it knows: the mouse (once seen, button down or not)
// and every touch that is down.

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/PointerEvents.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace Engine {

class EventSystem final : public Component {
public:
    float dragThreshold = 10.0f;  // pixels a pressed pointer moves before a drag begins

    template <class Archive> void Fields(Archive& ar) { ar("dragThreshold", dragThreshold); }

    // The most recently enabled event system.
    static EventSystem* Current();

    void OnEnable() override;
    void OnDisable() override;

    // One frame's work; the frame loop calls it while this system is enabled.
    void Process();

    // Every enabled raycaster's answer for this pointer, in raycaster order.
    void RaycastAll(const PointerEventData& pointer, std::vector<RaycastResult>& results) const;

    // The record of a known pointer, or null.
    const PointerEventData* GetPointer(int pointerId) const;

private:
    void Apply(const PointerEvent& event);
    void Raycast(PointerEventData& data);
    void Press(PointerEventData& data);
    void Release(PointerEventData& data);
    void BeginDragIfMoved(PointerEventData& data);

    std::map<int, PointerEventData> pointers;
    int frameService = 0;
};

}  // namespace Engine
