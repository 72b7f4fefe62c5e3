#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/LogRecorder.h"
#include "engine/core/Threading.h"

using namespace std::chrono_literals;
using Engine::AutoResetEvent;
using Engine::CountingSemaphore;
using Engine::ManualResetEvent;
using Engine::Thread;

// Negative checks wait this long for something that must not happen; a correct build never waits
// in vain, so the value only decides how likely a broken one is to be caught.
constexpr auto kMustNotHappenWithin = 30ms;

TEST(CountingSemaphore, ReleasingPastTheMaximumThrowsAndKeepsTheCount) {
    CountingSemaphore semaphore(1, 3);
    semaphore.Release(2);
    EXPECT_THROW(semaphore.Release(), std::logic_error);
    // Still exactly three permits: three acquires pass, then there is room for three releases.
    for (int i = 0; i < 3; ++i) semaphore.Acquire();
    EXPECT_NO_THROW(semaphore.Release(3));
    EXPECT_THROW(semaphore.Release(), std::logic_error);

    EXPECT_THROW(CountingSemaphore(4, 3), std::invalid_argument);
    EXPECT_THROW(CountingSemaphore(0, 0), std::invalid_argument);
}

namespace {

// Waits up to a second for a counter that other threads raise to reach `value`.
bool Reaches(const std::atomic<int>& counter, int value) {
    for (int i = 0; i < 1000 && counter.load() < value; ++i) std::this_thread::sleep_for(1ms);
    return counter.load() >= value;
}

}  // namespace

TEST(CountingSemaphore, AcquireBlocksUntilAPermitIsReleased) {
    CountingSemaphore semaphore(0, 8);
    std::atomic<int> acquired{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&] {
            semaphore.Acquire();
            ++acquired;
        });
    }
    std::this_thread::sleep_for(kMustNotHappenWithin);
    EXPECT_EQ(acquired.load(), 0) << "an acquire passed without a permit";
    // Each permit lets exactly one waiter through.
    semaphore.Release(2);
    EXPECT_TRUE(Reaches(acquired, 2));
    std::this_thread::sleep_for(kMustNotHappenWithin);
    EXPECT_EQ(acquired.load(), 2);
    semaphore.Release(2);
    for (auto& t : waiters) t.join();
    EXPECT_EQ(acquired.load(), 4);
}

TEST(AutoResetEvent, SignalsThatCoincideReleaseOneWaiter) {
    AutoResetEvent event;
    event.Set();
    event.Set();
    event.Wait();  // takes the one latched signal

    ManualResetEvent passed;
    std::thread waiter([&] {
        event.Wait();
        passed.Set();
    });
    EXPECT_FALSE(passed.WaitFor(kMustNotHappenWithin)) << "the second signal was counted";
    event.Set();
    passed.Wait();
    waiter.join();
}

TEST(ManualResetEvent, StaysOpenForEveryWaiterUntilReset) {
    ManualResetEvent gate;
    EXPECT_FALSE(gate.IsSet());
    std::atomic<int> through{0};
    std::vector<std::thread> waiters;
    const auto wait = [&] {
        gate.Wait();
        ++through;
    };
    for (int i = 0; i < 3; ++i) waiters.emplace_back(wait);
    std::this_thread::sleep_for(kMustNotHappenWithin);
    EXPECT_EQ(through.load(), 0) << "a wait passed a closed gate";
    gate.Set();
    for (auto& t : waiters) t.join();
    EXPECT_EQ(through.load(), 3);
    EXPECT_TRUE(gate.IsSet());
    EXPECT_TRUE(gate.WaitFor(0ms));

    // Closed again, it holds the next waiter until it opens.
    gate.Reset();
    EXPECT_FALSE(gate.IsSet());
    EXPECT_FALSE(gate.WaitFor(0ms));
    std::thread late(wait);
    std::this_thread::sleep_for(kMustNotHappenWithin);
    EXPECT_EQ(through.load(), 3) << "a wait passed a reset gate";
    gate.Set();
    late.join();
    EXPECT_EQ(through.load(), 4);
}

TEST(Thread, TryJoinReportsWhetherTheThreadHasEnded) {
    ManualResetEvent release;
    std::atomic<int> seenIndex{-1};
    Thread thread([&](int index) {
        seenIndex = index;
        release.Wait();
    });
    thread.Start(7);
    EXPECT_FALSE(thread.TryJoin(0ms));
    EXPECT_FALSE(thread.TryJoin(5ms));
    release.Set();
    thread.Join();
    EXPECT_EQ(seenIndex.load(), 7);
    EXPECT_TRUE(thread.TryJoin(0ms));
    EXPECT_TRUE(thread.TryJoin(0ms));
    EXPECT_THROW(thread.Start(7), std::logic_error);
}

TEST(Thread, AFailureThatEscapesIsLoggedAndTheThreadEnds) {
    LogRecorder log;
    Thread thread([](int) { throw std::runtime_error("worn out"); });
    thread.Start(3);
    thread.Join();
    EXPECT_EQ(log.Messages(Engine::LogType::Exception), std::vector<std::string>{"Thread 3: worn out"});
}
