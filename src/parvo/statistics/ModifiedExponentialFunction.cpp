/*
 * Evaluates a stretched exponential density and finds its two free parameters by numerical
 * minimisation. Each fit wraps its goal, a mismatch of moments or a negative log-likelihood, as a
 * function of a and b and hands it to GradientDescent, starting from the plain exponential. To
 * score a candidate with positive a and b, the objective builds it through FromParameters, which
 * integrates it to fix c, so a fit costs many integrations. The a and b found are normalised by
 * the same route.
 */
#include "parvo/statistics/ModifiedExponentialFunction.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "engine/core/Log.h"
#include "parvo/statistics/GradientDescent.h"
#include "parvo/statistics/Histogram.h"
#include "parvo/statistics/Statistics.h"

namespace Parvo::Statistics {
namespace {

// Penalty for a or b at or below zero. It is finite but loses to ordinary values, so the descent
// turns such steps down.
constexpr double Largest = std::numeric_limits<double>::max();

}  // namespace

// Both differences are relative, with + 1 keeping the divisors away from zero for small targets.
// Wanted mean 1 and variance 3 against 1.2 and 3.4 give 0.1 and 0.1, so the error is 0.02.
double ModifiedExponentialFunction::ErrorFunc::Evaluate(double a, double b) const {
    if (a <= 0.0 || b <= 0.0) return Largest;
    const ModifiedExponentialFunction f = FromParameters(a, b, settings);
    double m = 0.0;
    const double v = Statistics::CalcDistributionVariance(m, f, settings);
    const double dm = (m - average) / (average + 1.0);
    const double dv = (v - variance) / (variance + 1.0);
    return dm * dm + dv * dv;
}

// The log density of a bin is ln c − (a x)^b. The power is summed per bin, while ln c is the same
// for all samples and is added once, times the count. The sign is flipped because the optimiser
// minimises. Bin centres should not be negative, as a fractional power of a negative number is
// NaN.
double ModifiedExponentialFunction::LikelihoodFunc::Evaluate(double a, double b) const {
    if (a <= 0.0 || b <= 0.0) return Largest;
    const ModifiedExponentialFunction f = FromParameters(a, b, settings);
    double logDensity = 0.0;
    double count = 0.0;
    for (const HistogramEntry& e : histogram.Entries()) {
        logDensity -= e.count * std::pow(a * e.binCenter, b);
        count += e.count;
    }
    return -(logDensity + count * std::log(f.c));
}

ModifiedExponentialFunction ModifiedExponentialFunction::FromParameters(double a, double b,
                                                                        const Integration::Settings& settings) {
    ModifiedExponentialFunction f(a, b, 1.0);
    f.Normalize(settings);
    return f;
}

ModifiedExponentialFunction ModifiedExponentialFunction::FromHistogram(const Histogram& histogram,
                                                                       const FitSettings& settings) {
    const LikelihoodFunc likelihood(histogram, settings.integration);
    double a = 0.0;
    double b = 0.0;
    GradientDescent::Optimize(a, b, likelihood, 1.0 / histogram.CalcAverage(), 1.0, settings.maxOuterIteration,
                              settings.maxInnerIteration, settings.epsilon, settings.speed, 0.1, 0.05, 1024, 2.0);
    ModifiedExponentialFunction f = FromParameters(a, b, settings.integration);
    Engine::Log::Info(fmt::format("mExF: a={} b={}", f.a, f.b));
    return f;
}

// Cells spread while their error is below 16 times the best: with a best of 0.01, up to 0.16. The
// search returns its best point even if the error has not reached zero, so the moments may be met
// only approximately.
ModifiedExponentialFunction ModifiedExponentialFunction::CalcParameters(double average, double variance,
                                                                        const FitSettings& settings) {
    const ErrorFunc error(average, variance, settings.integration);
    double a = 0.0;
    double b = 0.0;
    GradientDescent::Optimize(a, b, error, 1.0 / average, 1.0, settings.maxOuterIteration, settings.maxInnerIteration,
                              settings.epsilon, settings.speed, 0.1, 0.1, 128, 16.0);
    return FromParameters(a, b, settings.integration);
}

void ModifiedExponentialFunction::Normalize(const Integration::Settings& settings) {
    // Evaluate multiplies by c, so the old value must be cleared before integrating. With c = 2
    // and a raw integral of 4, the result would otherwise be 1/8 instead of 1/4.
    c = 1.0;
    c = 1.0 / Statistics::IntegrateDistribution(*this, settings);
}

double ModifiedExponentialFunction::Evaluate(double x) const {
    // Keeps negative bases away from the power, which would be NaN for a fractional b.
    if (x < 0.0) return 0.0;
    return c * std::exp(-std::pow(a * x, b));
}

void ModifiedExponentialFunction::PlotError(std::ostream& out, double average, double variance, double aMin,
                                            double aMax, double bMin, double bMax, int steps,
                                            const Integration::Settings& settings) {
    const ErrorFunc error(average, variance, settings);
    // At least two points per axis keep n − 1 above zero. Both ends are included: 0 to 1 in 5
    // steps gives 0, 0.25, 0.5, 0.75 and 1.
    const int n = steps > 1 ? steps : 2;
    out << "a,b,error\n";
    for (int i = 0; i < n; ++i) {
        const double a = aMin + (aMax - aMin) * i / (n - 1);
        for (int j = 0; j < n; ++j) {
            const double b = bMin + (bMax - bMin) * j / (n - 1);
            out << fmt::format("{},{},{}\n", a, b, error.Evaluate(a, b));
        }
    }
}

}  // namespace Parvo::Statistics
