#pragma once
// Listeners added by code to a button click or a toggle change, called in the order added.

#include <functional>
#include <vector>

namespace Engine {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners.clear(); }
    bool Empty() const { return listeners.empty(); }

    // A listener may add or remove listeners; the ones present at the call are called.
    void Invoke(Args... args) const {
        const std::vector<Listener> current = listeners;
        for (const Listener& l : current) l(args...);
    }

private:
    std::vector<Listener> listeners;
};

}  // namespace Engine
