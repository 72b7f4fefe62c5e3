/*
 * Checks a pool with a fixed number of workers that is used in rounds: AddJob queues work up to a
 * capacity, and Wait returns once all of it has run and frees the capacity for the next round.
 * Jobs are held at an event where a test needs them unfinished, and atomics count what has run.
 * Failing jobs, thread priority and shutdown through Dispose are covered too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "engine/core/LogRecorder.h"
#include "engine/core/Threading.h"
#include "parvo/SimpleThreadPool.h"

using namespace std::chrono_literals;
using Engine::LogType;
using Engine::ManualResetEvent;
using Parvo::SimpleThreadPool;

namespace {

int CurrentThreadNice() {
    errno = 0;
    // On Linux the nice value belongs to the thread, so passing the kernel thread id reads the
    // caller's own value.
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

}  // namespace

TEST(SimpleThreadPool, DefaultThreadCountIsAQuarterOfTheProcessors) {
    // A quarter rounded down, but at least one: 7 / 4 gives 1, 15 / 4 gives 3, and 0 processors
    // still give one worker.
    const struct { int processors, workers; } cases[] = {{0, 1}, {1, 1}, {4, 1}, {7, 1}, {8, 2}, {12, 3}, {15, 3}, {64, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.processors);
        EXPECT_EQ(SimpleThreadPool::DefaultThreadCount(c.processors), c.workers);
    }
}

TEST(SimpleThreadPool, EachWaitCoversExactlyTheJobsQueuedBeforeIt) {
    // The game's frame protocol: wait for last frame's jobs, then queue this frame's.
    SimpleThreadPool pool(3, 16);
    // One counter for each job of the 40 frames, sized up front because the jobs keep pointers
    // into the vector.
    std::vector<std::atomic<int>> runs(40 * 10);
    for (int frame = 0; frame < 40; ++frame) {
        pool.Wait();  // the first frame has nothing queued and returns at once
        SCOPED_TRACE(frame);
        // In frame 3 this checks jobs 0 to 29. A count of exactly 1 also rules out a job that ran
        // twice.
        for (int j = 0; j < frame * 10; ++j) {
            ASSERT_EQ(runs[j].load(), 1) << "job " << j << " did not finish before Wait returned";
        }
        // Ten jobs fit the capacity of 16 only because Wait has freed last frame's places; two
        // frames together would need 20.
        for (int j = 0; j < 10; ++j) {
            std::atomic<int>* slot = &runs[frame * 10 + j];
            pool.AddJob([slot] { slot->fetch_add(1); });
        }
    }
    pool.Wait();
    for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
}

TEST(SimpleThreadPool, WaitBlocksUntilSlowJobsFinish) {
    SimpleThreadPool pool(2, 8);
    ManualResetEvent gate;
    std::atomic<int> finished{0};
    // Five jobs for two workers: some are held at the gate while others are still queued, and Wait
    // has to cover both.
    for (int i = 0; i < 5; ++i) {
        pool.AddJob([&] {
            gate.Wait();
            ++finished;
        });
    }
    // Opened late on purpose: a Wait that returned early would see unfinished jobs.
    std::thread opener([&] {
        std::this_thread::sleep_for(20ms);
        gate.Set();
    });
    pool.Wait();
    EXPECT_EQ(finished.load(), 5);
    opener.join();
}

TEST(SimpleThreadPool, QueuingPastTheCapacityBetweenWaitsIsRefused) {
    SimpleThreadPool pool(2, 4);
    ManualResetEvent gate;
    std::atomic<int> finished{0};
    const auto job = [&] {
        gate.Wait();
        ++finished;
    };
    for (int i = 0; i < 4; ++i) pool.AddJob(job);
    // Workers may already have taken two of the four jobs, yet a fifth is refused: the limit
    // counts jobs added since the last Wait, not those still queued.
    EXPECT_THROW(pool.AddJob(job), std::logic_error);
    gate.Set();
    pool.Wait();
    EXPECT_EQ(finished.load(), 4) << "the refused job must not have been queued";
    // A Wait frees the whole capacity again.
    for (int i = 0; i < 4; ++i) pool.AddJob(job);
    pool.Wait();
    EXPECT_EQ(finished.load(), 8);

    // There must be at least one worker, and no more workers than places for jobs: 5 exceeds 4.
    EXPECT_THROW(SimpleThreadPool(0, 4), std::invalid_argument);
    EXPECT_THROW(SimpleThreadPool(5, 4), std::invalid_argument);
}

TEST(SimpleThreadPool, AJobThatThrowsIsLoggedAndTheWorkerGoesOn) {
    LogRecorder log;
    // A single worker takes the jobs in order, so the three log entries can be checked by
    // position. A null job is accepted by AddJob and fails only when it is run.
    SimpleThreadPool pool(1, 8);
    std::atomic<int> after{0};
    pool.AddJob([] { throw std::runtime_error("Infinite loop detected."); });
    pool.AddJob([] { throw 42; });
    pool.AddJob(nullptr);
    pool.AddJob([&] { ++after; });
    pool.Wait();
    EXPECT_EQ(after.load(), 1);
    const auto errors = log.Messages(LogType::Error);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "Infinite loop detected.");
    EXPECT_EQ(errors[1], "unknown exception");
    EXPECT_EQ(errors[2], "bad_function_call");
}

TEST(SimpleThreadPool, WorkersRunBelowTheCreatorsPriority) {
    LogRecorder log;
    const int mainNice = CurrentThreadNice();
    SimpleThreadPool pool(2, 8);
    // -100 lies outside the nice range, so a job that never ran shows up. Each job writes only its
    // own element, and the results are read after Wait.
    std::vector<int> workerNice(4, -100);
    for (int i = 0; i < 4; ++i) pool.AddJob([&workerNice, i] { workerNice[i] = CurrentThreadNice(); });
    pool.Wait();
    // 19 is the weakest priority Linux has: a creator at 16 gets workers at 19, not 21.
    for (int nice : workerNice) EXPECT_EQ(nice, std::min(mainNice + 5, 19));
    EXPECT_TRUE(log.Messages(LogType::Warning).empty());
}

TEST(SimpleThreadPool, DisposeRunsWhatIsQueuedThenStopsTheWorkers) {
    std::atomic<int> finished{0};
    SimpleThreadPool pool(2, 8);
    ManualResetEvent gate;
    for (int i = 0; i < 6; ++i) {
        pool.AddJob([&] {
            gate.Wait();
            ++finished;
        });
    }
    // The gate must open before Dispose, which waits for the queued jobs and would otherwise never
    // return.
    gate.Set();
    pool.Dispose();
    EXPECT_EQ(finished.load(), 6);
    EXPECT_THROW(pool.AddJob([] {}), std::logic_error);
    pool.Dispose();  // a second call, and the destructor's, do nothing
}
