/*
 * Runs coroutines across frames from one shared list of states. An awaiter stores the suspended
 * frame and a wake-up condition in its routine's RoutineState; ResumeAll polls that condition and
 * has Step resume the frame. Nested coroutines have no list entry: control passes straight from
 * parent to child and back within one Step. Stopping only sets a flag, and CollectStopped destroys
 * the frames later, so a routine can stop itself while it runs.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

struct RoutineState {
    Ref<Component> owner;
    const Component* ownerIdentity = nullptr;  // for StopAll, also once the owner is gone
    std::string ownerName;
    Coroutine root;
    std::coroutine_handle<> leaf;      // the innermost frame, resumed when `ready` says so
    std::function<bool()> ready;       // null while the routine runs
    bool stopped = false;
};

namespace {

std::vector<std::shared_ptr<RoutineState>>& List() {
    static std::vector<std::shared_ptr<RoutineState>> list;
    return list;
}

RoutineState& RootOf(Coroutine::Handle awaiting) { return *awaiting.promise().root; }

// The condition is first polled in a later ResumeAll pass, so even one that already holds costs a
// wait.
void Wait(Coroutine::Handle awaiting, std::function<bool()> ready) {
    RoutineState& root = RootOf(awaiting);
    root.leaf = awaiting;
    root.ready = std::move(ready);
}

// Resumes the routine's innermost frame; a failure that escapes the routine is logged.
// Returns true while the routine has more to run.
bool Step(RoutineState& state) {
    // Cleared before resuming, because the routine may store its next condition during the resume;
    // clearing afterwards would erase it and the routine would never wake.
    state.ready = nullptr;
    state.leaf.resume();
    if (!state.root.Done()) return true;
    auto& promise = state.root.Native().promise();
    if (promise.exception) {
        try {
            std::rethrow_exception(promise.exception);
        } catch (const std::exception& e) {
            Log::Exception(e.what(), "in a routine of " + state.ownerName);
        } catch (...) {
            Log::Exception("unknown exception", "in a routine of " + state.ownerName);
        }
    }
    return false;
}

}  // namespace

// A root has no parent, so the no-op handle returns control to Step. A nested frame hands over to
// its parent directly, in the same frame.
std::coroutine_handle<> Coroutine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& promise = finished.promise();
    if (!promise.parent) return std::noop_coroutine();
    promise.root->leaf = promise.parent;
    return promise.parent;
}

Coroutine& Coroutine::operator=(Coroutine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (handle) handle.destroy();
}

// The child shares the parent's root, so its waits land in the same state. If A awaits B and B
// awaits NextFrame, `leaf` is B; the next pass resumes B, and A continues once B ends.
std::coroutine_handle<> Coroutine::await_suspend(Handle awaiting) {
    promise_type& promise = handle.promise();
    promise.parent = awaiting;
    promise.root = awaiting.promise().root;
    promise.root->leaf = handle;
    promise.root->ready = nullptr;
    return handle;
}

// Rethrows inside the parent, which may catch it; uncaught, it climbs to the root and Step logs
// it.
void Coroutine::await_resume() {
    if (handle && handle.promise().exception) std::rethrow_exception(handle.promise().exception);
}

bool RoutineHandle::Running() const {
    const auto s = state.lock();
    return s && !s->stopped && !s->root.Done();
}

// A routine that stops itself still runs on until control returns to Step, and is not resumed
// after that.
void RoutineHandle::Stop() {
    if (const auto s = state.lock()) s->stopped = true;
}

// The copied handle is weak, so waiting does not keep the other routine's state alive.
void RoutineHandle::await_suspend(Coroutine::Handle awaiting) {
    Wait(awaiting, [copy = *this] { return !copy.Running(); });
}

void NextFrame::await_suspend(Coroutine::Handle awaiting) {
    Wait(awaiting, [] { return true; });
}

void WaitSeconds::await_suspend(Coroutine::Handle awaiting) {
    const double until = Time::Now() + seconds;
    Wait(awaiting, [until] { return Time::Now() >= until; });
}

void WaitSecondsUnscaled::await_suspend(Coroutine::Handle awaiting) {
    const double until = Time::UnscaledTime() + seconds;
    Wait(awaiting, [until] { return Time::UnscaledTime() >= until; });
}

// Calling an empty std::function would throw, so a missing predicate waits for one pass instead.
void WaitUntil::await_suspend(Coroutine::Handle awaiting) {
    Wait(awaiting, predicate ? predicate : [] { return true; });
}

void WaitOperation::await_suspend(Coroutine::Handle awaiting) {
    Wait(awaiting, [op = operation] { return !op || op->IsDone(); });
}

RoutineHandle Routines::Start(Component& owner, Coroutine routine) {
    if (routine.Done()) return {};
    auto state = std::make_shared<RoutineState>();
    state->owner = Ref<Component>(&owner);
    state->ownerIdentity = &owner;
    state->ownerName = owner.GetGameObject() ? owner.Owner().Name() : std::string();
    state->root = std::move(routine);
    // Must be set before the first Step, since awaiters dereference it. The raw pointer stays
    // valid because the state owns the frame.
    state->root.Native().promise().root = state.get();
    state->leaf = state->root.Native();
    RoutineHandle handle(state);
    // Keep the state listed while its first run goes, so that it can be stopped from inside.
    List().push_back(state);
    if (!Step(*state)) state->stopped = true;
    return handle;
}

void Routines::StopAll(const Component& owner) {
    for (auto& state : List())
        if (state->ownerIdentity == &owner) state->stopped = true;
}

void Routines::ResumeAll() {
    auto& list = List();
    // Routines started during this pass already ran up to their first wait.
    const std::size_t count = list.size();
    // Indexing and the copied pointer survive a reallocation of the list when a resumed routine
    // starts another.
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<RoutineState> state = list[i];
        if (state->stopped || !state->owner) {
            state->stopped = true;
            continue;
        }
        if (state->ready && state->ready()) {
            if (!Step(*state)) state->stopped = true;
        }
    }
    CollectStopped();
}

void Routines::CollectStopped() {
    // Frames are destroyed only here, never while they run.
    auto& list = List();
    // Destroying a frame runs its locals' destructors, which may start routines and change the
    // list, so the doomed states are moved out first.
    std::vector<std::shared_ptr<RoutineState>> finished;
    for (auto& state : list)
        if (state->stopped || !state->owner) finished.push_back(state);
    std::erase_if(list, [](const auto& state) { return state->stopped || !state->owner; });
    for (auto& state : finished) {
        state->stopped = true;
        state->root = Coroutine();
    }
}

std::size_t Routines::Count() {
    std::size_t running = 0;
    for (const auto& state : List())
        if (!state->stopped && state->owner) ++running;
    return running;
}

// Must not be called from inside a routine, as it would destroy the running frame.
void Routines::Reset() {
    for (auto& state : List()) state->stopped = true;
    CollectStopped();
}

}  // namespace Engine
