/*
 * Expands one implementation of a scenario into a Google Benchmark registration per size and adds
 * a minimum to the aggregates of its repetitions.
 */
#include "Compare.h"

#include <algorithm>

namespace Bench {

void Register(const std::string& group, const std::string& scenario, const std::string& implementation,
              const std::vector<int>& sizes, Body body, int repetitions, int iterations, bool manualTime) {
    for (const int size : sizes) {
        // ParseName splits this at the slashes and expects four parts, so group, scenario and
        // implementation must contain none.
        const std::string name = group + "/" + scenario + "/" + implementation + "/" + std::to_string(size);
        auto* registered =
            benchmark::RegisterBenchmark(name.c_str(), [body, size](benchmark::State& state) { body(state, size); });
        // Zero leaves the count to the library.
        if (iterations > 0) registered->Iterations(iterations);
        if (manualTime) registered->UseManualTime();
        registered->Unit(benchmark::kNanosecond)
            ->Repetitions(repetitions)
            ->ComputeStatistics("min", [](const std::vector<double>& v) {
                return *std::min_element(v.begin(), v.end());
            })
            ->ReportAggregatesOnly(true);
    }
}

}  // namespace Bench
