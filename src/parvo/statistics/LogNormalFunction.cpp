/*
 * Evaluates a log-normal density whose parameters come from one of two routes. A mean and variance
 * of x are converted in closed form, while a histogram is measured directly on the logarithms of
 * its bin centres. Each route also sets the hint point for domain estimation: the mean in the
 * first case, the median e^mu in the second.
 */
#include "parvo/statistics/LogNormalFunction.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "parvo/statistics/Histogram.h"
#include "parvo/statistics/NormalFunction.h"

namespace Parvo::Statistics {

// Average 1 and variance 3 give mu = ln(1 / 2) ≈ −0.693 and sigma = √(ln 4) ≈ 1.177. The average
// must not be zero, since its square is a divisor and sits inside a logarithm.
void LogNormalFunction::ParametersFromMoments(double average, double variance, double& mu, double& sigma) {
    const double sq = average * average;
    mu = std::log(sq / std::sqrt(sq + variance));
    sigma = std::sqrt(std::log(variance / sq + 1.0));
}

LogNormalFunction::LogNormalFunction(double average, double variance) : hintX(average) {
    ParametersFromMoments(average, variance, mu, sigma);
}

LogNormalFunction::LogNormalFunction(const Histogram& histogram) {
    double count = 0.0;
    double sum = 0.0;
    for (const HistogramEntry& e : histogram.Entries()) {
        if (e.binCenter <= 0.0) continue;
        count += e.count;
        sum += e.count * std::log(e.binCenter);
    }
    // If no bin lies above zero, count is 0 and mu, sigma and the hint become NaN. The second pass
    // has to skip the same bins as the first.
    mu = sum / count;
    double sqSum = 0.0;
    for (const HistogramEntry& e : histogram.Entries()) {
        if (e.binCenter <= 0.0) continue;
        const double d = std::log(e.binCenter) - mu;
        sqSum += e.count * d * d;
    }
    const double variance = sqSum / count;
    sigma = std::sqrt(variance);
    hintX = std::exp(mu);
    Engine::Log::Info(fmt::format("LogNormalFunction average: {} variance: {}", mu, variance));
}

double LogNormalFunction::Evaluate(double x) const {
    if (x <= 0.0) return 0.0;
    const double z = (std::log(x) - mu) / sigma;
    // The extra x in the divisor comes from changing the variable from ln x to x; without it the
    // density would not integrate to 1.
    return std::exp(-0.5 * z * z) / (sigma * NormalFunction::SqrtTwoPi * x);
}

}  // namespace Parvo::Statistics
