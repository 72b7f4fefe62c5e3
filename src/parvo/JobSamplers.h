#pragma once
// The profiler samplers of a worker pool: one per worker, "Parvo.ThreadPool" + index + ".Job".
// They are created with the pool; jobs do not run inside them.

#include <string>
#include <vector>

#include "engine/platform/Profiler.h"

namespace Parvo {

inline std::vector<Engine::ProfilerSampler> CreateJobSamplers(int threadCount) {
    std::vector<Engine::ProfilerSampler> samplers;
    for (int i = 0; i < threadCount; ++i)
        samplers.push_back(Engine::Profiler::CreateSampler("Parvo.ThreadPool" + std::to_string(i) + ".Job"));
    return samplers;
}

}  // namespace Parvo
