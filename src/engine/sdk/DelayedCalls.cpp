#include "engine/sdk/DelayedCalls.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace Engine::Sdk {

DelayedCalls::DelayedCalls() : serviceId(Application::Add(FramePhase::Requests, "sdk callbacks", [this] { Update(); })) {}

DelayedCalls::~DelayedCalls() { Application::Remove(serviceId); }

void DelayedCalls::After(double seconds, std::function<void()> call) {
    // The first update after this call subtracts the frame that was already running.
    pending.push_back(Call{seconds, std::move(call)});
}

void DelayedCalls::Update() {
    const double dt = Time::UnscaledDeltaTime();
    for (Call& c : pending) c.remaining -= dt;
    // Calls may schedule further calls: take the due ones out first, then run them in order.
    std::vector<std::function<void()>> due;
    std::erase_if(pending, [&due](Call& c) {
        if (c.remaining > 1e-9) return false;
        due.push_back(std::move(c.call));
        return true;
    });
    for (auto& call : due) call();
}

}  // namespace Engine::Sdk
