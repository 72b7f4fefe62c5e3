/*
 * Builds a gamma density from a mean and a variance, given directly or measured from a histogram.
 * The constructor derives shape and scale, obtains Γ(k) once and stores the normalization, so
 * Evaluate needs only a power and an exponential.
 */
#include "parvo/statistics/GammaFunction.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "parvo/statistics/Histogram.h"
#include "parvo/statistics/Statistics.h"

namespace Parvo::Statistics {
namespace {

struct Moments {
    double average = 0.0;
    double variance = 0.0;
};

Moments MomentsOf(const Histogram& histogram) {
    Moments m;
    histogram.CalcAverageAndVariance(m.average, m.variance);
    return m;
}

}  // namespace

// Mean 6 and variance 12 give k = 3 and theta = 2; Γ(3) = 2, so the normalization is 1 / (2 · 2³)
// = 1/16.
GammaFunction::GammaFunction(double average, double variance, const Integration::Settings& settings)
    : k(average * average / variance), theta(variance / average) {
    const double gamma = Statistics::GammaFunction(k, settings);
    normalization = 1.0 / (gamma * std::pow(theta, k));
    Engine::Log::Error(fmt::format("k={} theta={} normalization={} gamma={}", k, theta, normalization, gamma));
}

GammaFunction::GammaFunction(const Histogram& histogram, const Integration::Settings& settings)
    : GammaFunction(MomentsOf(histogram).average, MomentsOf(histogram).variance, settings) {}

double GammaFunction::Evaluate(double x) const {
    // Zero is excluded too: for k < 1 the power below would be infinite there.
    if (x <= 0.0) return 0.0;
    return normalization * std::pow(x, k - 1.0) * std::exp(-x / theta);
}

}  // namespace Parvo::Statistics
