/*
 * Builds a constant density over an interval and logs its ends.
 */
#include "parvo/statistics/UniformFunction.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "parvo/statistics/Histogram.h"

namespace Parvo::Statistics {

// min is declared before max and so is initialised first, as max needs it. Average 5 and variance
// 3 give width 6: min 2, max 8.
UniformFunction::UniformFunction(double average, double variance)
    : min(average - std::sqrt(12.0 * variance) / 2.0), max(2.0 * average - min) {
    LogRange();
}

UniformFunction::UniformFunction(const Histogram& histogram) {
    histogram.CalcMinMax(min, max);
    LogRange();
}

void UniformFunction::LogRange() const { Engine::Log::Info(fmt::format("UD: {} {}", min, max)); }

double UniformFunction::Evaluate(double x) const { return x > min && x < max ? 1.0 / (max - min) : 0.0; }

}  // namespace Parvo::Statistics
