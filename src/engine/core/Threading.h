#pragma once
// Threads and the signalling primitives the worker pools are built from: a counting semaphore with
// a maximum, auto- and manual-reset events, and a thread that can run below normal priority and be
// joined with a time limit. Workers never touch engine objects; they see only their jobs' data.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace Engine {

// Runs `work` and reports what it throws instead of passing it on: the exception's message, after
// `prefix`, is logged with kind `type`. Returns false when `work` threw. Workers use it so that a
// failing job costs its result, never the thread.
bool RunReportingFailure(const std::function<void()>& work, LogType type, std::string_view prefix = {});

// Counts permits between `Release` and `Acquire`. Releasing past the maximum is a caller error: it
// throws std::logic_error and leaves the count unchanged.
class CountingSemaphore {
public:
    CountingSemaphore(int initialCount, int maximumCount);
    CountingSemaphore(const CountingSemaphore&) = delete;
    CountingSemaphore& operator=(const CountingSemaphore&) = delete;

    void Acquire();
    void Release(int count = 1);
    int Maximum() const { return maximum; }

private:
    mutable std::mutex mutex;
    std::condition_variable available;
    int count;
    const int maximum;
};

// A latch that lets exactly one waiter through per signal and then closes again. Signals that
// arrive while nobody waits are not counted: two `Set` calls before any `Wait` release one waiter.
class AutoResetEvent {
public:
    explicit AutoResetEvent(bool initiallySignalled = false);
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    void Set();
    void Wait();

private:
    std::mutex mutex;
    std::condition_variable signal;
    bool signalled;
};

// A gate that stays open from `Set` until `Reset`, releasing every waiter meanwhile.
class ManualResetEvent {
public:
    explicit ManualResetEvent(bool initiallySet = false);
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    void Wait() const;
    // False when the time ran out before the event was set.
    bool WaitFor(std::chrono::milliseconds timeout) const;
    bool IsSet() const;

private:
    mutable std::mutex mutex;
    mutable std::condition_variable signal;
    bool set;
};

// A thread that runs `start(index)`. Its priority is chosen before `Start`; below normal raises the
// thread's nice value on Linux (best effort: a refusal is logged once per process). A failure that
// escapes the start function is logged as an exception instead of ending the process.
class Thread {
public:
    enum class Priority { Normal, BelowNormal };

    explicit Thread(std::function<void(int index)> start);
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // Joins a thread that was started and not joined yet.
    ~Thread();

    void SetPriority(Priority value);
    void Start(int index);

    // Blocks until the thread has ended.
    void Join();
    // True when the thread has ended within the time (zero checks without waiting); it is then
    // joined. True again on later calls.
    bool TryJoin(std::chrono::milliseconds timeout);

    static void Sleep(std::chrono::milliseconds duration);

private:
    void Run(int index);

    std::function<void(int)> start;
    Priority priority = Priority::Normal;
    std::thread thread;
    ManualResetEvent ended;
};

// Creates `count` below-normal threads that repeat `step(index)` while it returns true, and starts
// them once all exist. When a start fails, `queueStops(started)` must make the started threads'
// steps return false soon; they are joined before the failure is passed on.
std::vector<std::unique_ptr<Thread>> StartWorkerThreads(int count, const std::function<bool(int index)>& step,
                                                        const std::function<void(int started)>& queueStops);

}  // namespace Engine
