#pragma once
// A callback list of an SDK: subscribe, unsubscribe by id, invoke. A listener may unsubscribe
// itself (or others) while it runs; the ones present when Invoke started are all called unless
// removed before their turn.

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace Engine::Sdk {

template <class... Args>
class SdkEvent {
public:
    using Listener = std::function<void(Args...)>;

    int Add(Listener listener) {
        const int id = nextId++;
        listeners.emplace_back(id, std::move(listener));
        return id;
    }
    void Remove(int id) {
        std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
    }
    std::size_t Count() const { return listeners.size(); }

    void Invoke(Args... args) const {
        const auto snapshot = listeners;
        for (const auto& [id, listener] : snapshot) {
            const bool stillThere = std::any_of(listeners.begin(), listeners.end(),
                                                [id = id](const auto& entry) { return entry.first == id; });
            if (stillThere) listener(args...);
        }
    }

private:
    std::vector<std::pair<int, Listener>> listeners;
    int nextId = 1;
};

}  // namespace Engine::Sdk
