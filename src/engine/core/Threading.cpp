/*
 * Provides blocking primitives built on a mutex and a condition variable, and a thread wrapper
 * that reports exceptions instead of letting them escape. Thread::Start launches Run, which
 * applies the priority, calls the start function and finally sets the ended event that TryJoin
 * waits on. StartWorkerThreads builds on this to run a step function repeatedly on several
 * threads, and winds down the ones already running if a later one cannot start.
 */
#include "engine/core/Threading.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>

#include <sys/resource.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace Engine {
namespace {

// How far below-normal threads raise their nice value above their creator's. Lowering a thread's
// own priority needs no privilege, so this only fails under unusual limits or sandboxes.
constexpr int kBelowNormalNiceStep = 5;
constexpr int kLowestNice = 19;

void LowerCurrentThreadPriority() {
    // On Linux the nice value belongs to each thread: PRIO_PROCESS with a thread id changes only it.
    const id_t tid = static_cast<id_t>(gettid());
    // A nice value of -1 is legal, so a return of -1 means failure only if errno was set; it must
    // therefore be cleared first.
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, tid);
    const bool readFailed = current == -1 && errno != 0;
    // The sum is capped at the top of the nice range: 0 becomes 5, while 17 becomes 19 and not 22.
    // After a failed read setpriority is not called, so errno still holds the reason.
    if (!readFailed && setpriority(PRIO_PROCESS, tid, std::min(current + kBelowNormalNiceStep, kLowestNice)) == 0) {
        return;
    }
    const std::string reason = std::error_code(errno, std::system_category()).message();
    static std::atomic<bool> reported{false};
    // exchange lets exactly one thread see false, so many workers failing together log a single
    // warning.
    if (!reported.exchange(true)) {
        Log::Warning("Thread: cannot lower the priority of worker threads (" + reason + "); they run at normal priority.");
    }
}

}  // namespace

// Returns true only if work came back normally; what it throws is logged and turned into false.
bool RunReportingFailure(const std::function<void()>& work, LogType type, std::string_view prefix) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        Log::Write(type, std::string(prefix) + e.what());
    } catch (...) {
        Log::Write(type, std::string(prefix) + "unknown exception");
    }
    return false;
}

CountingSemaphore::CountingSemaphore(int initialCount, int maximumCount)
    : count(initialCount), maximum(maximumCount) {
    if (maximumCount < 1 || initialCount < 0 || initialCount > maximumCount) {
        throw std::invalid_argument("CountingSemaphore: the initial count must lie in [0, maximum] and the maximum be positive");
    }
}

void CountingSemaphore::Acquire() {
    std::unique_lock lock(mutex);
    // The predicate is tested again on each wake-up, so a spurious one, or a permit taken by
    // another thread, leads back to waiting.
    available.wait(lock, [this] { return count > 0; });
    --count;
}

void CountingSemaphore::Release(int releaseCount) {
    {
        std::lock_guard lock(mutex);
        // Comparing with the room left avoids overflowing count + releaseCount. With maximum 10
        // and count 7, releasing 3 passes and 4 throws, leaving count unchanged.
        if (releaseCount < 1 || releaseCount > maximum - count) {
            throw std::logic_error("CountingSemaphore.Release: the count would exceed the maximum of " +
                                   std::to_string(maximum));
        }
        count += releaseCount;
    }
    if (releaseCount == 1) {
        available.notify_one();
    } else {
        // Several permits can serve several waiters; those that find none left go back to sleep.
        available.notify_all();
    }
}

AutoResetEvent::AutoResetEvent(bool initiallySignalled) : signalled(initiallySignalled) {}

void AutoResetEvent::Set() {
    {
        std::lock_guard lock(mutex);
        // Signals do not add up: two calls before a Wait let only one Wait through.
        signalled = true;
    }
    signal.notify_one();
}

void AutoResetEvent::Wait() {
    std::unique_lock lock(mutex);
    signal.wait(lock, [this] { return signalled; });
    // Cleared under the same lock that saw it set, so one signal releases one waiter.
    signalled = false;
}

ManualResetEvent::ManualResetEvent(bool initiallySet) : set(initiallySet) {}

void ManualResetEvent::Set() {
    {
        std::lock_guard lock(mutex);
        set = true;
    }
    signal.notify_all();
}

void ManualResetEvent::Reset() {
    std::lock_guard lock(mutex);
    set = false;
}

void ManualResetEvent::Wait() const {
    std::unique_lock lock(mutex);
    signal.wait(lock, [this] { return set; });
}

bool ManualResetEvent::WaitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex);
    // Gives the state of set at the end of the wait, so a zero timeout merely polls it.
    return signal.wait_for(lock, timeout, [this] { return set; });
}

bool ManualResetEvent::IsSet() const {
    std::lock_guard lock(mutex);
    return set;
}

Thread::Thread(std::function<void(int)> startFunction) : start(std::move(startFunction)) {}

Thread::~Thread() {
    // Blocks until the thread ends: Run uses this object's members, and destroying a joinable
    // std::thread would terminate the program.
    if (thread.joinable()) thread.join();
}

// Only stored here; Run reads it once at its beginning, so it has to be set before Start.
void Thread::SetPriority(Priority value) { priority = value; }

void Thread::Start(int index) {
    // joinable covers a thread not yet joined, and ended one that has run and been joined.
    if (thread.joinable() || ended.IsSet()) throw std::logic_error("Thread.Start: the thread was started already");
    thread = std::thread([this, index] { Run(index); });
}

void Thread::Run(int index) {
    if (priority == Priority::BelowNormal) LowerCurrentThreadPriority();
    // An exception leaving a std::thread's function would terminate the program, so it is logged
    // here.
    RunReportingFailure([&] { start(index); }, LogType::Exception, "Thread " + std::to_string(index) + ": ");
    ended.Set();
}

void Thread::Join() {
    if (thread.joinable()) thread.join();
}

bool Thread::TryJoin(std::chrono::milliseconds timeout) {
    // On false the thread keeps running and the call may be repeated. A thread never started waits
    // out the timeout and gives false.
    if (!ended.WaitFor(timeout)) return false;
    // The start function has returned; what is left of the thread ends at once.
    if (thread.joinable()) thread.join();
    return true;
}

void Thread::Sleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

std::vector<std::unique_ptr<Thread>> StartWorkerThreads(int count, const std::function<bool(int)>& step,
                                                        const std::function<void(int)>& queueStops) {
    std::vector<std::unique_ptr<Thread>> threads;
    threads.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Each worker holds its own copy of step and runs until step returns false or throws.
        threads.push_back(std::make_unique<Thread>([step](int index) {
            while (step(index)) {
            }
        }));
        threads.back()->SetPriority(Thread::Priority::BelowNormal);
    }
    int started = 0;
    try {
        for (; started < count; ++started) threads[started]->Start(started);
    } catch (...) {
        // Only threads 0 to started - 1 are running: if the third of four fails, started is 2.
        // queueStops has to make their steps return false, or the joins below would never finish;
        // joining an unstarted thread returns at once.
        queueStops(started);
        for (auto& thread : threads) thread->Join();
        throw;
    }
    return threads;
}

}  // namespace Engine
