#pragma once
// Side-by-side benchmarks: each scenario runs our code and a peer library on the same input in the
// same process. Benchmarks are named "<group>/<scenario>/<implementation>/<size>", where the
// implementation is "ours" or the peer's name; the reporter pairs them into rows of
// scenario, size, our time, peer, peer time and the peer-over-ours ratio.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace Bench {

using Body = std::function<void(benchmark::State&, int size)>;

// Registers one implementation of a scenario at every size, timed as the minimum of repeats.
// A positive `iterations` fixes the iterations per repeat (for bodies with costly untimed setup).
// With `manualTime` the body times each iteration itself (State::SetIterationTime).
void Register(const std::string& group, const std::string& scenario, const std::string& implementation,
              const std::vector<int>& sizes, Body body, int repetitions = 5, int iterations = 0,
              bool manualTime = false);

}  // namespace Bench
