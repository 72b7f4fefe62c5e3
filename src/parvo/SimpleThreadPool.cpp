#include "parvo/SimpleThreadPool.h"

#include <stdexcept>
#include <string>

namespace Parvo {

SimpleThreadPool::SimpleThreadPool(int threadCount, int jobCapacity)
    : jobStartSemaphore(0, jobCapacity), jobEndSemaphore(0, jobCapacity) {
    if (threadCount < 1 || threadCount > jobCapacity) {
        throw std::invalid_argument("SimpleThreadPool: needs 1 to jobCapacity workers, got " + std::to_string(threadCount));
    }
    jobSamplers = CreateJobSamplers(threadCount);
    threads = Engine::StartWorkerThreads(
        threadCount, [this](int index) { return TryExecute(index); }, [this](int started) { QueueStopMarkers(started); });
}

SimpleThreadPool::~SimpleThreadPool() { Dispose(); }

bool SimpleThreadPool::TryExecute(int index) {
    jobStartSemaphore.Acquire();
    std::optional<JobFunction> job;
    {
        std::lock_guard lock(queueLock);
        job = std::move(queue.front());
        queue.pop_front();
    }
    if (!job) {
        Engine::Profiler::EndThread();  // the worker leaves its loop
        return false;
    }
    Engine::RunReportingFailure(*job, Engine::LogType::Error);
    // What the job captured is released before its end is counted, so Wait() hands it back whole.
    job.reset();
    jobEndSemaphore.Release();
    return true;
}

void SimpleThreadPool::AddJob(JobFunction job) {
    // Every job queued since the last Wait holds at most one count of either semaphore, so this
    // check keeps both within their maximum whatever the workers are doing.
    if (disposed) throw std::logic_error("SimpleThreadPool.AddJob: the pool is disposed");
    if (queuedCount >= JobCapacity()) {
        throw std::logic_error("SimpleThreadPool.AddJob: more than " + std::to_string(JobCapacity()) +
                               " jobs queued since the last Wait");
    }
    {
        std::lock_guard lock(queueLock);
        queue.emplace_back(std::move(job));
    }
    jobStartSemaphore.Release();
    ++queuedCount;
}

void SimpleThreadPool::Wait() {
    for (int i = 0; i < queuedCount; ++i) jobEndSemaphore.Acquire();
    queuedCount = 0;
}

void SimpleThreadPool::Dispose() {
    if (disposed) return;
    disposed = true;
    // The stop markers queue behind the pending jobs, which would run first anyway; waiting here
    // leaves the start semaphore empty, so the markers' counts stay within its maximum.
    Wait();
    QueueStopMarkers(ThreadCount());
    for (auto& thread : threads) thread->Join();
}

void SimpleThreadPool::QueueStopMarkers(int count) {
    for (int i = 0; i < count; ++i) {
        {
            std::lock_guard lock(queueLock);
            queue.emplace_back(std::nullopt);
        }
        jobStartSemaphore.Release();
    }
}

}  // namespace Parvo
