#pragma once
// The queue of pointer events from the platform: the window feeds it from the system's mouse and
// touch events, headless runs and tests push the same events directly. The event system takes
// them once per frame, in order.
//
// The mouse's main button is the main finger and always has the id MouseId; touches keep one id
// while down. Where the system also reports a touch as a mouse click, the window passes only one
// of the two, so every press arrives once.

#include <vector>

#include "engine/core/Math.h"

namespace Engine {

struct PointerEvent {
    enum class Kind { Move, Down, Up };

    Kind kind = Kind::Move;
    int pointerId = 0;
    Vector2 position{0.0f};  // window pixels, origin at the bottom-left
};

class PointerEvents {
public:
    static constexpr int MouseId = -1;

    static void Push(const PointerEvent& event);
    static void MouseMove(const Vector2& position) { Push({PointerEvent::Kind::Move, MouseId, position}); }
    static void MouseDown(const Vector2& position) { Push({PointerEvent::Kind::Down, MouseId, position}); }
    static void MouseUp(const Vector2& position) { Push({PointerEvent::Kind::Up, MouseId, position}); }
    static void TouchDown(int id, const Vector2& position) { Push({PointerEvent::Kind::Down, id, position}); }
    static void TouchMove(int id, const Vector2& position) { Push({PointerEvent::Kind::Move, id, position}); }
    static void TouchUp(int id, const Vector2& position) { Push({PointerEvent::Kind::Up, id, position}); }

    // Everything queued so far, oldest first; events pushed while these are handled wait for
    // the next call.
    static std::vector<PointerEvent> TakeAll();
    static void Clear();
};

}  // namespace Engine
