#pragma once
// Worker threads that run `Job` objects, each with its own completion flag that the main thread
// can poll or wait on.

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Threading.h"
#include "parvo/JobSamplers.h"

namespace Parvo {

class ThreadPool {
public:
    class Job {
    public:
        virtual ~Job() = default;

        // The work; runs on a worker. What it throws is logged and the job still completes.
        virtual void Execute() = 0;

        bool Complete() const { return completeEvent.IsSet(); }
        void Wait() const { completeEvent.Wait(); }
        void Reset() { completeEvent.Reset(); }
        void SetComplete() { completeEvent.Set(); }

    private:
        Engine::ManualResetEvent completeEvent;
    };

    // Starts `threadCount` workers at below-normal priority.
    explicit ThreadPool(int threadCount);
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;
    // Disposes when that has not happened yet, then joins every worker: each has a stop marker
    // queued, so they end once the jobs ahead of it are done.
    ~ThreadPool();

    // Any thread: clears the job's completion and queues it. The pool shares the job until it has
    // run. Throws std::invalid_argument for no job and std::logic_error after Dispose.
    void Add(std::shared_ptr<Job> job);

    // Main thread: queues one stop marker per worker, giving the workers about 500 ms in all to
    // begin ending; a wait that runs out is logged as "ThreadPool.Dispose() : Timeout". Returns
    // without waiting for every worker.
    void Dispose();

    int ThreadCount() const { return static_cast<int>(threads.size()); }

private:
    bool TryExecute(int index);
    // Each marker ends the worker that takes it.
    void QueueStopMarkers(int count);
    // Queues one stop marker, then polls every 10 ms until some worker has ended (true) or the time
    // is up (false).
    bool JoinThread(int maxWaitMs);

    Engine::AutoResetEvent nonEmptyEvent;
    std::vector<Engine::ProfilerSampler> jobSamplers;  // one per worker
    std::vector<std::unique_ptr<Engine::Thread>> threads;
    std::mutex queueLock;                    // held only while enqueuing or dequeuing
    std::deque<std::shared_ptr<Job>> queue;  // an empty entry is a worker's stop marker
    std::atomic<bool> disposed{false};
};

}  // namespace Parvo
