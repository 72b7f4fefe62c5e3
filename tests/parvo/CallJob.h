#pragma once
// A ThreadPool job that runs a callable and says when it has started; with a gate it holds its
// worker until the test opens the gate.

#include <atomic>
#include <functional>
#include <memory>

#include "engine/core/Threading.h"
#include "parvo/ThreadPool.h"

class CallJob final : public Parvo::ThreadPool::Job {
public:
    explicit CallJob(std::function<void()> work) : work(std::move(work)) {}

    static std::shared_ptr<CallJob> Gated(Engine::ManualResetEvent& gate) {
        return std::make_shared<CallJob>([&gate] { gate.Wait(); });
    }

    void Execute() override {
        ++runs;
        started.Set();
        work();
    }

    std::atomic<int> runs{0};
    Engine::ManualResetEvent started;

private:
    std::function<void()> work;
};
