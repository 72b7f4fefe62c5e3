#include "parvo/ThreadPool.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

namespace Parvo {

ThreadPool::ThreadPool(int threadCount) {
    if (threadCount < 1) throw std::invalid_argument("ThreadPool: needs at least one worker, got " + std::to_string(threadCount));
    jobSamplers = CreateJobSamplers(threadCount);
    threads = Engine::StartWorkerThreads(
        threadCount, [this](int index) { return TryExecute(index); }, [this](int started) { QueueStopMarkers(started); });
}

ThreadPool::~ThreadPool() {
    Dispose();
    for (auto& thread : threads) thread->Join();
}

bool ThreadPool::TryExecute(int index) {
    std::shared_ptr<Job> job;
    bool dequeued = false;
    bool moreQueued = false;
    {
        std::lock_guard lock(queueLock);
        if (!queue.empty()) {
            job = std::move(queue.front());
            queue.pop_front();
            dequeued = true;
            moreQueued = !queue.empty();
        }
    }
    if (!dequeued) {
        nonEmptyEvent.Wait();
        return true;
    }
    // Signals that arrive together wake one worker. Passing the wake on while entries remain lets
    // idle workers share a burst of jobs instead of leaving it to one, and keeps a stop marker from
    // waiting behind a worker that has just ended.
    if (moreQueued) nonEmptyEvent.Set();
    if (!job) {
        Engine::Profiler::EndThread();  // the worker leaves its loop
        return false;
    }
    Engine::RunReportingFailure([&job] { job->Execute(); }, Engine::LogType::Error);
    job->SetComplete();
    return true;
}

void ThreadPool::Add(std::shared_ptr<Job> job) {
    if (!job) throw std::invalid_argument("ThreadPool.Add: no job");
    // Jobs behind the stop markers would never run, and their owners would wait forever.
    if (disposed) throw std::logic_error("ThreadPool.Add: the pool is disposed");
    job->Reset();
    {
        std::lock_guard lock(queueLock);
        queue.push_back(std::move(job));
    }
    nonEmptyEvent.Set();
}

void ThreadPool::Dispose() {
    if (disposed.exchange(true)) return;
    const int workerCount = ThreadCount();
    const int maxWaitMs = 500 / workerCount;
    for (int i = 0; i < workerCount; ++i) {
        if (!JoinThread(maxWaitMs)) Engine::Log::Error("ThreadPool.Dispose() : Timeout");
    }
}

void ThreadPool::QueueStopMarkers(int count) {
    for (int i = 0; i < count; ++i) {
        {
            std::lock_guard lock(queueLock);
            queue.push_back(nullptr);
        }
        nonEmptyEvent.Set();
    }
}

bool ThreadPool::JoinThread(int maxWaitMs) {
    QueueStopMarkers(1);

    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds kPollInterval{10};
    const auto deadline = Clock::now() + std::chrono::milliseconds(maxWaitMs);
    while (true) {
        for (auto& thread : threads) {
            if (thread->TryJoin(std::chrono::milliseconds(0))) return true;
        }
        const auto now = Clock::now();
        if (now >= deadline) return false;
        Engine::Thread::Sleep(std::min(kPollInterval, std::chrono::ceil<std::chrono::milliseconds>(deadline - now)));
    }
}

}  // namespace Parvo
