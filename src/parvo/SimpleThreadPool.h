#pragma once
// Worker threads that run plain callables with a counted start and a counted end, so the main
// thread can queue a frame's work and later wait for exactly that work.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/Threading.h"
#include "parvo/JobSamplers.h"

namespace Parvo {

class SimpleThreadPool {
public:
    using JobFunction = std::function<void()>;

    // The game's pool: a quarter of the logical processors (rounded down), at least one worker,
    // and room for 128 jobs per frame.
    static int DefaultThreadCount(int processorCount) { return processorCount / 4 > 1 ? processorCount / 4 : 1; }
    static constexpr int kDefaultJobCapacity = 128;

    // Starts `threadCount` workers at below-normal priority. At most `jobCapacity` jobs may be
    // queued between two `Wait` calls. Each worker's stop marker takes a start count as well, so
    // there may be no more workers than the capacity (std::invalid_argument otherwise).
    SimpleThreadPool(int threadCount, int jobCapacity);
    SimpleThreadPool(const SimpleThreadPool&) = delete;
    SimpleThreadPool& operator=(const SimpleThreadPool&) = delete;
    ~SimpleThreadPool();

    // Main thread only. Queuing past the capacity is a caller error: it throws std::logic_error and
    // queues nothing. A job that throws is logged as an error; its worker goes on.
    void AddJob(JobFunction job);
    // Main thread only: blocks until every job queued since the last `Wait` has finished.
    void Wait();
    // Main thread only: lets the queued jobs finish, then stops and joins the workers.
    void Dispose();

    int ThreadCount() const { return static_cast<int>(threads.size()); }
    int JobCapacity() const { return jobStartSemaphore.Maximum(); }

private:
    bool TryExecute(int index);
    // Each marker ends the worker that takes it.
    void QueueStopMarkers(int count);

    Engine::CountingSemaphore jobStartSemaphore;  // one count per queued job
    Engine::CountingSemaphore jobEndSemaphore;    // one count per finished job
    std::vector<Engine::ProfilerSampler> jobSamplers;  // one per worker
    std::vector<std::unique_ptr<Engine::Thread>> threads;
    std::mutex queueLock;                         // held only while enqueuing or dequeuing
    std::deque<std::optional<JobFunction>> queue; // an empty entry is a worker's stop marker
    int queuedCount = 0;                          // jobs queued since the last Wait (main thread)
    bool disposed = false;
};

}  // namespace Parvo
