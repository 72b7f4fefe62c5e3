/*
 * Keeps pending events in one static vector without a lock; TakeAll moves its contents out and
 * leaves an empty queue behind.
 */
#include "engine/platform/PointerEvents.h"

#include <utility>

namespace Engine {
namespace {

std::vector<PointerEvent>& Queue() {
    static std::vector<PointerEvent> queue;
    return queue;
}

}  // namespace

void PointerEvents::Push(const PointerEvent& event) { Queue().push_back(event); }

std::vector<PointerEvent> PointerEvents::TakeAll() { return std::exchange(Queue(), {}); }

void PointerEvents::Clear() { Queue().clear(); }

}  // namespace Engine
