#include "engine/platform/LowMemory.h"

#include <utility>
#include <vector>

namespace Engine {
namespace {

struct LowMemoryState {
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextId = 1;
};

LowMemoryState& State() {
    static LowMemoryState state;
    return state;
}

}  // namespace

int LowMemory::AddListener(std::function<void()> listener) {
    LowMemoryState& s = State();
    s.listeners.emplace_back(s.nextId, std::move(listener));
    return s.nextId++;
}

void LowMemory::RemoveListener(int id) {
    std::erase_if(State().listeners, [id](const auto& entry) { return entry.first == id; });
}

void LowMemory::Notify() {
    // A copy, so that listeners may add or remove listeners.
    for (const auto& [id, listener] : std::vector(State().listeners)) listener();
}

void LowMemory::Reset() {
    // Ids keep counting, so that an id from before a reset never removes a newer listener.
    State().listeners.clear();
}

}  // namespace Engine
