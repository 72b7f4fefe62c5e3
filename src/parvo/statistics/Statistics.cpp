/*
 * Computes moments by numerical integration of densities or by summing samples, and writes
 * functions as CSV tables. A density's moment begins with a search outward from its hint for the
 * ends of its domain; the density, weighted by a power of x, is then integrated between them. The
 * methods keep no state, so each density moment repeats that search.
 */
#include "parvo/statistics/Statistics.h"

#include <fmt/format.h>

#include <cmath>
#include <ostream>
#include <stdexcept>

#include "parvo/statistics/ExponentialFunction.h"
#include "parvo/statistics/GammaFunction.h"
#include "parvo/statistics/IDistribution.h"
#include "parvo/statistics/LambdaFunction.h"
#include "parvo/statistics/LogNormalFunction.h"
#include "parvo/statistics/ModifiedExponentialFunction.h"

namespace Parvo::Statistics {
namespace {

// A NaN compares false with epsilon, so without the throw the domain search would step on past it
// to its iteration limit.
double EvaluateChecked(const IFunction& func, double x) {
    const double y = func.Evaluate(x);
    if (std::isnan(y)) throw std::runtime_error(fmt::format("func.Evaluate({}) is NaN", x));
    return y;
}

// ∫ x^power f(x) over the domain of f itself: x f(x) can vanish at a hint where f does not.
double IntegrateMoment(const IFunction& func, int power, const Integration::Settings& settings) {
    double minX = 0.0;
    double maxX = 0.0;
    Statistics::EstimateDistributionDomain(minX, maxX, func, settings.domainEstimateIteration, settings.epsilon);
    // The lambda holds func by reference, which is enough because the moment is integrated before
    // this call returns. A power other than 0 or 1 counts as 2.
    const LambdaFunction moment(
        [&](double x) { return (power == 0 ? 1.0 : power == 1 ? x : x * x) * func.Evaluate(x); },
        func.NonZeroHintX(), func.DomainPositive());
    return Integration::IntegrateAdaptive(moment, minX, maxX, settings.minIteration, settings.maxIteration,
                                          settings.epsilon);
}

}  // namespace

void Statistics::EstimateDistributionDomain(double& minX, double& maxX, const IFunction& func, int maxIteration,
                                            double epsilon) {
    const double hint = func.NonZeroHintX();
    maxX = hint;
    double step = epsilon;
    // After n steps the distance from the hint is epsilon × (2ⁿ − 1): with epsilon 0.001, ten
    // steps reach 1.023. The hint itself is not tested, and if the steps run out the last point
    // reached becomes the bound.
    for (int i = 0; i < maxIteration; ++i, step *= 2.0) {
        maxX += step;
        if (std::fabs(EvaluateChecked(func, maxX)) < epsilon) break;
    }
    minX = hint;
    step = epsilon;
    for (int i = 0; i < maxIteration; ++i, step *= 2.0) {
        minX -= step;
        // This comes before the evaluation, so a positive-domain function is not evaluated below
        // epsilon here. With hint 1 and epsilon 0.1 the points are 0.9, 0.7 and 0.3; the next
        // would be −0.5, so minX becomes 0.1.
        if (func.DomainPositive() && minX < epsilon) {
            minX = epsilon;
            break;
        }
        if (std::fabs(EvaluateChecked(func, minX)) < epsilon) break;
    }
}

double Statistics::GammaFunction(double x, const Integration::Settings& settings) {
    const bool shifted = x <= 1.0;
    // When shifted, the exponent equals x, so the final division by it applies Γ(x) = Γ(x + 1) /
    // x. For x = 0.5 the integral is Γ(1.5) ≈ 0.886, and dividing by 0.5 gives 1.772.
    const double exponent = (shifted ? x + 1.0 : x) - 1.0;
    // The integrand peaks at t = exponent.
    const LambdaFunction integrand([exponent](double t) { return std::pow(t, exponent) * std::exp(-t); },
                                   exponent, true);
    const double integral = Integration::IntegrateAdaptive(integrand, settings);
    return shifted ? integral / exponent : integral;
}

double Statistics::IntegrateDistribution(const IFunction& func, const Integration::Settings& settings) {
    return IntegrateMoment(func, 0, settings);
}

double Statistics::CalcDistributionAverage(const IFunction& func, const Integration::Settings& settings) {
    return IntegrateMoment(func, 1, settings);
}

double Statistics::CalcDistributionSqAverage(const IFunction& func, const Integration::Settings& settings) {
    return IntegrateMoment(func, 2, settings);
}

double Statistics::CalcDistributionVariance(double& average, const IFunction& func,
                                            const Integration::Settings& settings) {
    // Must come first, as the next line squares it. The difference is a true variance only if func
    // integrates to 1.
    average = CalcDistributionAverage(func, settings);
    return CalcDistributionSqAverage(func, settings) - average * average;
}

void Statistics::CalcProbabilityDensityAmounts(double& average, double& variance, const IFunction& func,
                                               const Integration::Settings& settings) {
    const double total = IntegrateDistribution(func, settings);
    average = CalcDistributionAverage(func, settings) / total;
    // With ∫f = 2, ∫x f = 6 and ∫x² f = 20, the average is 3 and the variance 10 − 9 = 1.
    variance = CalcDistributionSqAverage(func, settings) / total - average * average;
}

void Statistics::SampleProbabilityDensityAmounts(double& xAverage, double& xVariance, std::span<const float> samples,
                                                 int offset, int count) {
    double sum = 0.0;
    double sqSum = 0.0;
    // The subspan is not bounds-checked: offset and count must be non-negative and stay within
    // samples. A count of 0 ends in 0/0, NaN for both results.
    for (const float sample : samples.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count))) {
        sum += sample;
        // Widened before multiplying, so the square is not rounded to float.
        sqSum += static_cast<double>(sample) * sample;
    }
    xAverage = sum / count;
    xVariance = sqSum / count - xAverage * xAverage;
}

void Statistics::SampleProbabilityDensityAmounts(double& xAverage, double& xVariance,
                                                 std::span<const double> samples) {
    double sum = 0.0;
    double sqSum = 0.0;
    for (const double sample : samples) {
        sum += sample;
        sqSum += sample * sample;
    }
    const double count = static_cast<double>(samples.size());
    xAverage = sum / count;
    // Divides by the count, not count − 1: samples 1, 2, 3 give 14/3 − 4 = 2/3.
    xVariance = sqSum / count - xAverage * xAverage;
}

double Statistics::CalcSampledAverage(const IDistribution& dist, Rand64& random, int sampleCount) {
    double sum = 0.0;
    for (int i = 0; i < sampleCount; ++i) sum += dist.Sample(random);
    return sum / sampleCount;
}

void Statistics::DumpFunctions(std::ostream& out,
                               const std::vector<std::pair<std::string, const IFunction*>>& functions, double xMin,
                               double xMax, int steps) {
    out << "x";
    for (const auto& [name, func] : functions) out << ',' << name;
    out << '\n';
    for (int i = 0; i <= steps; ++i) {
        // The product is a double before the division, so steps does not truncate it: 0 to 10 in 4
        // steps gives 0, 2.5, 5, 7.5, 10. Zero steps write one row, at xMin.
        const double x = steps > 0 ? xMin + (xMax - xMin) * i / steps : xMin;
        out << fmt::format("{}", x);
        for (const auto& [name, func] : functions) out << fmt::format(",{}", func->Evaluate(x));
        out << '\n';
    }
}

void Statistics::DumpPositiveDistributionsToCsv(std::ostream& out, double average, double variance, double xMax,
                                                int steps, const Integration::Settings& settings) {
    const ExponentialFunction exponential(average);
    const LogNormalFunction logNormal(average, variance);
    // Qualified because inside this class the plain name finds the static method.
    const Parvo::Statistics::GammaFunction gamma(average, variance, settings);
    ModifiedExponentialFunction::FitSettings fit;
    fit.integration = settings;
    const ModifiedExponentialFunction modified = ModifiedExponentialFunction::CalcParameters(average, variance, fit);
    // The table holds pointers to the locals above, which outlive the call.
    DumpFunctions(out,
                  {{"Exponential", &exponential},
                   {"LogNormal", &logNormal},
                   {"Gamma", &gamma},
                   {"ModifiedExponential", &modified}},
                  0.0, xMax, steps);
}

}  // namespace Parvo::Statistics
