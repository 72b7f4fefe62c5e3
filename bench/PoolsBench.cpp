// The worker pools against launching a thread per task: a frame's worth of small jobs queued and
// waited for (the game's protocol), and plane cuts of generated solids spread over workers against
// the same cuts one after the other on the calling thread.

#include <benchmark/benchmark.h>

#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "Compare.h"
#include "parvo/SimpleThreadPool.h"
#include "parvo/mesh/AsyncModelProcessor.h"
#include "parvo/mesh/ModelGenerator.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using Parvo::AsyncModelProcessor;
using Parvo::Model;
using Parvo::Plane;

constexpr int Repeats = 3;
constexpr int Workers = 3;

// About a microsecond of arithmetic, like one slice of a particle update.
void SmallJob(float* out) {
    float sum = 0.0f;
    for (int i = 0; i < 512; ++i) sum += static_cast<float>(i) * 0.5f;
    *out = sum;
}

void FrameJobsOurs(benchmark::State& state, int size) {
    Parvo::SimpleThreadPool pool(Workers, Parvo::SimpleThreadPool::kDefaultJobCapacity);
    std::vector<float> results(size);
    for (auto _ : state) {
        for (int i = 0; i < size; ++i) pool.AddJob([out = &results[i]] { SmallJob(out); });
        pool.Wait();
    }
    benchmark::DoNotOptimize(results.data());
}

void FrameJobsAsync(benchmark::State& state, int size) {
    std::vector<float> results(size);
    std::vector<std::future<void>> futures(size);
    for (auto _ : state) {
        for (int i = 0; i < size; ++i) futures[i] = std::async(std::launch::async, SmallJob, &results[i]);
        for (auto& f : futures) f.get();
    }
    benchmark::DoNotOptimize(results.data());
}

// `size` capsules of 16 segments, each cut through its middle by its own plane.
struct CutInput {
    std::vector<std::shared_ptr<Model>> sources;
    std::vector<Plane> planes;
};

CutInput MakeCutInput(int size) {
    CutInput in;
    for (int i = 0; i < size; ++i) {
        in.sources.push_back(std::make_shared<Model>(Parvo::ModelGenerator::GenerateCapsule(
            "c", Vector3(0, 1, 0), 0.5f, 1.0f, 0.3f, 16, 4, Vector2(0, 1), Vector2(0, 1))));
        const Vector3 n = Engine::Math::Normalize(Vector3(0.2f * static_cast<float>(i % 5), 1.0f, 0.1f));
        in.planes.push_back(Plane::FromNormalAndPoint(n, Vector3(0, 0.05f, 0)));
    }
    return in;
}

void CutsOurs(benchmark::State& state, int size) {
    const CutInput in = MakeCutInput(size);
    AsyncModelProcessor processor(Workers);
    std::vector<std::shared_ptr<Model>> fronts, backs;
    for (int i = 0; i < size; ++i) {
        fronts.push_back(std::make_shared<Model>("f"));
        backs.push_back(std::make_shared<Model>("b"));
    }
    std::vector<std::shared_ptr<AsyncModelProcessor::Job>> jobs(size);
    for (auto _ : state) {
        for (int i = 0; i < size; ++i) {
            jobs[i] = processor.CutModel(in.sources[i], fronts[i], backs[i], in.planes[i], 0.0f, 0, Vector2(0.5f), 1.0f);
        }
        // Polled rather than waited for: the runner counts the calling thread's processor time,
        // and a blocked caller would make it repeat the scenario for minutes.
        for (auto& job : jobs) {
            while (!job->Complete()) std::this_thread::yield();
        }
    }
}

void CutsSequential(benchmark::State& state, int size) {
    const CutInput in = MakeCutInput(size);
    Model front("f"), back("b");
    for (auto _ : state) {
        for (int i = 0; i < size; ++i) in.sources[i]->Cut(front, back, in.planes[i], 0.0f, 0, Vector2(0.5f), 1.0f);
    }
}

const bool registered = [] {
    Bench::Register("pools", "frame_jobs", "ours", {16}, FrameJobsOurs, Repeats);
    Bench::Register("pools", "frame_jobs", "std_async", {16}, FrameJobsAsync, Repeats);
    Bench::Register("pools", "model_cuts", "ours", {24}, CutsOurs, Repeats);
    Bench::Register("pools", "model_cuts", "sequential", {24}, CutsSequential, Repeats);
    return true;
}();

}  // namespace
