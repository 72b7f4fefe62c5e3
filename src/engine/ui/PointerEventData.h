#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/RaycastResult.h"

namespace Engine {

// The event system's record of one pointer, handed to raycasters and handlers.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0.0f};       // pixels, origin at the bottom-left
    Vector2 delta{0.0f};          // movement since the previous event of this pointer
    Vector2 pressPosition{0.0f};  // where the current press began
    bool pressed = false;         // the button or finger is down now
    bool eligibleForClick = false;
    bool dragging = false;
    RaycastResult pointerCurrentRaycast;  // the top hit of the last query
    RaycastResult pointerPressRaycast;    // the top hit when the press began
    Ref<GameObject> pointerPress;         // the object that took the press; it gets the release
    Ref<GameObject> pointerDrag;          // the object that gets drag begin and end
};

}  // namespace Engine
