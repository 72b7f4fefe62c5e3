#pragma once
// Calls an SDK stand-in makes "later": each runs on the main thread, in the frame's Requests
// phase, once its delay in real (unscaled) seconds has passed. A delay of 0 runs on the next
// frame, as an SDK callback would never arrive inside the call that caused it. Application::Reset
// (tests) forgets phase entries: one made before a reset no longer runs.

#include <functional>
#include <vector>

namespace Engine::Sdk {

class DelayedCalls {
public:
    DelayedCalls();
    ~DelayedCalls();
    DelayedCalls(const DelayedCalls&) = delete;
    DelayedCalls& operator=(const DelayedCalls&) = delete;

    void After(double seconds, std::function<void()> call);
    void Clear() { pending.clear(); }
    std::size_t Pending() const { return pending.size(); }

private:
    void Update();

    struct Call {
        double remaining;
        std::function<void()> call;
    };
    std::vector<Call> pending;  // in the order they were asked for
    int serviceId = 0;
};

}  // namespace Engine::Sdk
