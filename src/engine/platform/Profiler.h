#pragma once
// Named profiler samplers. We have no profiler to report to: a sampler keeps its name and its
// Begin and End cost nothing, so code can be instrumented where a profiler would want it.

#include <string>

namespace Engine {

class ProfilerSampler {
public:
    explicit ProfilerSampler(std::string name) : name(std::move(name)) {}
    const std::string& Name() const { return name; }
    void Begin() const {}
    void End() const {}

private:
    std::string name;
};

class Profiler {
public:
    static ProfilerSampler CreateSampler(std::string name) { return ProfilerSampler(std::move(name)); }
    // A worker thread leaving its loop ends its registration with the profiler.
    static void EndThread() {}
};

}  // namespace Engine
