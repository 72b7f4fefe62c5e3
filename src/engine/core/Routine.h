#pragma once
// Routines: C++20 coroutines that run across frames on behalf of a component.
//
//   Engine::Coroutine CoLevel() {
//       co_await Engine::NextFrame{};
//       co_await Engine::WaitSeconds{clearWait};
//       co_await Engine::WaitUntil{[this] { return level->End(); }};
//       co_await resources.UnloadUnusedAsync();   // an AsyncOperationPtr
//       co_await CoTryShowInterstitial();          // a nested routine, run to its end
//   }
//   component.StartCoroutine(CoLevel());
//
// A started routine runs at once up to its first wait, then once per frame (after the frame
// steps) whenever its wait is over. Code after a completed operation or nested routine runs in
// the same frame it completes. A routine ends with its owner component.
//
// A lambda that is a routine keeps its captures in the lambda object: that object must outlive
// the routine (prefer member functions, or pass values as parameters, which live in the frame).
//
// GCC 12 destroys brace-initialised temporaries and lambdas made inside a co_await expression
// twice. Inside `co_await ...` capture only references, `this`, pointers and numbers; a predicate
// that must own something (a shared_ptr, a string) goes into a named awaiter first:
//   Engine::WaitUntil answered{[request] { return request->done; }};
//   co_await answered;
// The awaited value itself may be a temporary (`co_await Resources::LoadAsync(path)`,
// `co_await CoNested()`, `co_await WaitSeconds{t}`).

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Object.h"

namespace Engine {

class Component;
struct RoutineState;

class Coroutine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* root = nullptr;          // the started routine this frame belongs to
        std::coroutine_handle<> parent;        // the routine awaiting this one, if nested
        std::exception_ptr exception;

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };

    Coroutine() = default;
    Coroutine(Coroutine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept;
    ~Coroutine();

    bool Done() const { return !handle || handle.done(); }
    Handle Native() const { return handle; }

    // Awaiting a routine runs it nested: the awaiting routine continues when it ends.
    bool await_ready() const noexcept { return Done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting);
    void await_resume();

private:
    friend class Routines;
    explicit Coroutine(Handle handle) : handle(handle) {}
    Handle handle;
};

// A started routine: can be stopped, queried and awaited by another routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool Running() const;
    void Stop();

    bool await_ready() const noexcept { return !Running(); }
    void await_suspend(Coroutine::Handle awaiting);
    void await_resume() const noexcept {}

private:
    friend class Routines;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state(std::move(state)) {}
    std::weak_ptr<RoutineState> state;
};

// Waits: each resumes the routine on a later frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle awaiting);
    void await_resume() const noexcept {}
};

// Scaled seconds (game time).
struct WaitSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle awaiting);
    void await_resume() const noexcept {}
};

// Real seconds, unaffected by the time scale.
struct WaitSecondsUnscaled {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle awaiting);
    void await_resume() const noexcept {}
};

// Checked once per frame, from the next frame on.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle awaiting);
    void await_resume() const noexcept {}
};

struct WaitOperation {
    AsyncOperationPtr operation;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle awaiting);
    void await_resume() const noexcept {}
};

inline WaitOperation operator co_await(AsyncOperationPtr operation) { return WaitOperation{std::move(operation)}; }
template <class Op>
    requires std::is_base_of_v<AsyncOperation, Op>
WaitOperation operator co_await(std::shared_ptr<Op> operation) {
    return WaitOperation{std::move(operation)};
}

// The scheduler. The frame loop calls ResumeAll once per frame.
class Routines {
public:
    static RoutineHandle Start(Component& owner, Coroutine routine);
    static void StopAll(const Component& owner);
    static void ResumeAll();
    // Destroys the frames of stopped routines and of routines whose owner is gone.
    static void CollectStopped();
    static std::size_t Count();
    static void Reset();
};

}  // namespace Engine
