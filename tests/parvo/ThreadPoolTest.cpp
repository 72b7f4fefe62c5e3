#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "parvo/CallJob.h"
#include "engine/core/LogRecorder.h"
#include "engine/core/Threading.h"
#include "parvo/ThreadPool.h"

using namespace std::chrono_literals;
using Engine::LogType;
using Engine::ManualResetEvent;
using Parvo::ThreadPool;

namespace {

std::shared_ptr<CallJob> Gated(ManualResetEvent& gate) { return CallJob::Gated(gate); }

}  // namespace

TEST(ThreadPool, EveryQueuedJobCompletesEvenWhenSignalsCoincide) {
    // Far more jobs than workers, queued back to back: wake-ups merge, and the workers must keep
    // dequeuing to take them all.
    ThreadPool pool(3);
    std::vector<std::shared_ptr<CallJob>> jobs;
    std::vector<int> results(300, 0);
    for (int i = 0; i < 300; ++i) {
        jobs.push_back(std::make_shared<CallJob>([&results, i] { results[i] = i * i; }));
        pool.Add(jobs.back());
    }
    for (auto& job : jobs) job->Wait();
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(jobs[i]->Complete());
        ASSERT_EQ(jobs[i]->runs.load(), 1);
        ASSERT_EQ(results[i], i * i);
    }
}

TEST(ThreadPool, JobsQueuedTogetherSpreadOverTheIdleWorkers) {
    ThreadPool pool(3);
    ManualResetEvent gate;
    std::vector<std::shared_ptr<CallJob>> jobs{Gated(gate), Gated(gate), Gated(gate)};
    for (auto& job : jobs) pool.Add(job);
    // Every job holds its worker until the gate opens, so all three run at once or not at all.
    bool allStarted = true;
    for (auto& job : jobs) allStarted = allStarted && job->started.WaitFor(10s);
    gate.Set();
    for (auto& job : jobs) job->Wait();
    EXPECT_TRUE(allStarted) << "a job waited while a worker slept";
}

TEST(ThreadPool, CompletionIsClearedWhenAJobIsQueuedAgain) {
    ThreadPool pool(1);
    ManualResetEvent gate;
    auto job = Gated(gate);
    EXPECT_FALSE(job->Complete());
    pool.Add(job);
    job->started.Wait();
    EXPECT_FALSE(job->Complete()) << "complete while still running";
    gate.Set();
    job->Wait();
    EXPECT_TRUE(job->Complete());

    gate.Reset();
    job->started.Reset();
    pool.Add(job);
    EXPECT_FALSE(job->Complete());
    gate.Set();
    job->Wait();
    EXPECT_EQ(job->runs.load(), 2);

    EXPECT_THROW(pool.Add(nullptr), std::invalid_argument);
}

TEST(ThreadPool, AJobMayQueueAnotherFromItsWorker) {
    ThreadPool pool(2);
    auto inner = std::make_shared<CallJob>([] {});
    auto outer = std::make_shared<CallJob>([&pool, inner] { pool.Add(inner); });
    pool.Add(outer);
    outer->Wait();
    inner->Wait();
    EXPECT_EQ(inner->runs.load(), 1);
}

TEST(ThreadPool, AJobThatThrowsIsLoggedCompletesAndTheWorkerGoesOn) {
    LogRecorder log;
    ThreadPool pool(1);
    auto failing = std::make_shared<CallJob>([] { throw std::runtime_error("Infinite loop in CloseCutPlane()"); });
    auto next = std::make_shared<CallJob>([] {});
    pool.Add(failing);
    pool.Add(next);
    failing->Wait();
    next->Wait();
    EXPECT_TRUE(failing->Complete());
    EXPECT_EQ(next->runs.load(), 1);
    EXPECT_EQ(log.Messages(LogType::Error), std::vector<std::string>{"Infinite loop in CloseCutPlane()"});
}

TEST(ThreadPool, DisposeLogsATimeoutForEachWaitThatRunsOut) {
    LogRecorder log;
    ManualResetEvent gate;
    std::vector<std::shared_ptr<CallJob>> jobs{Gated(gate), Gated(gate)};
    {
        ThreadPool pool(2);
        for (auto& job : jobs) pool.Add(job);
        for (auto& job : jobs) job->started.Wait();
        // Both workers are held: neither of the two 250 ms waits can see one end.
        pool.Dispose();
        EXPECT_FALSE(jobs[0]->Complete());
        EXPECT_FALSE(jobs[1]->Complete());
        EXPECT_EQ(log.Messages(LogType::Error),
                  (std::vector<std::string>{"ThreadPool.Dispose() : Timeout", "ThreadPool.Dispose() : Timeout"}));
        EXPECT_THROW(pool.Add(Gated(gate)), std::logic_error);
        gate.Set();
        // The destructor joins the workers once they have taken their stop markers.
    }
    EXPECT_TRUE(jobs[0]->Complete());
    EXPECT_TRUE(jobs[1]->Complete());
}

TEST(ThreadPool, DisposeReturnsOnceAnyWorkerHasEnded) {
    LogRecorder log;
    ManualResetEvent gate;
    auto busy = Gated(gate);
    {
        ThreadPool pool(2);
        pool.Add(busy);
        busy->started.Wait();
        // The idle worker takes the first marker; the second wait sees it gone and returns at once,
        // leaving the busy worker running.
        pool.Dispose();
        EXPECT_FALSE(busy->Complete());
        EXPECT_TRUE(log.Messages(LogType::Error).empty());
        gate.Set();
    }
    EXPECT_TRUE(busy->Complete());
}

TEST(ThreadPool, EveryWorkerEndsAfterDisposeOfAnIdlePool) {
    // Stop markers queued back to back can share one wake-up; a worker that leaves must pass it on,
    // or a worker stays asleep and the destructor never returns. The watchdog turns that into a
    // failure instead of a hang.
    ManualResetEvent done;
    std::thread cycles([&done] {
        for (int i = 0; i < 60; ++i) {
            ThreadPool pool(4);
            pool.Dispose();
        }
        done.Set();
    });
    if (!done.WaitFor(60s)) {
        cycles.detach();
        FAIL() << "a worker never ended";
    }
    cycles.join();
}
