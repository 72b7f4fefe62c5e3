/*
 * Turns a mean and a variance, given directly or taken from a histogram, into a normal density,
 * and logs both on construction.
 */
#include "parvo/statistics/NormalFunction.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "parvo/statistics/Histogram.h"

namespace Parvo::Statistics {
namespace {

double AverageOf(const Histogram& histogram) { return histogram.CalcAverage(); }

double VarianceOf(const Histogram& histogram) {
    double average = 0.0;
    double variance = 0.0;
    histogram.CalcAverageAndVariance(average, variance);
    return variance;
}

}  // namespace

NormalFunction::NormalFunction(double average, double variance) : mu(average), sigma(std::sqrt(variance)) {
    Engine::Log::Info(fmt::format("NormalDistribution: {} {}", mu, variance));
}

// Delegation needs both moments as expressions, so VarianceOf turns an out parameter into a return
// value.
NormalFunction::NormalFunction(const Histogram& histogram) : NormalFunction(AverageOf(histogram), VarianceOf(histogram)) {}

double NormalFunction::Evaluate(double x) const {
    // The variance must be positive: at 0, the mean itself gives 0/0, a NaN.
    const double z = (x - mu) / sigma;
    return std::exp(-0.5 * z * z) / (sigma * SqrtTwoPi);
}

}  // namespace Parvo::Statistics
