/*
 * Evaluates an exponential density whose only parameter is its mean, given directly or taken from
 * a histogram.
 */
#include "parvo/statistics/ExponentialFunction.h"

#include <cmath>

#include "parvo/statistics/Histogram.h"

namespace Parvo::Statistics {

// An empty histogram gives a NaN average, which Evaluate then returns for x ≥ 0.
ExponentialFunction::ExponentialFunction(const Histogram& histogram) : average(histogram.CalcAverage()) {}

double ExponentialFunction::Evaluate(double x) const {
    if (x < 0.0) return 0.0;
    return std::exp(-x / average) / average;
}

}  // namespace Parvo::Statistics
