#pragma once
// Domain estimation, Γ by integration, moments of densities and of samples, and CSV dumps.

#include <iosfwd>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "parvo/statistics/Integration.h"

namespace Parvo::Statistics {

class IDistribution;
class IFunction;
class Rand64;

class Statistics {
public:
    // Steps outward from func.NonZeroHintX() in both directions with steps epsilon, 2 epsilon,
    // 4 epsilon, ... (at most maxIteration per end) and stops at the first point where
    // |f| < epsilon. A positive-domain function stops at epsilon on the way down.
    // Throws when the function is NaN at a point it visits.
    static void EstimateDistributionDomain(double& minX, double& maxX, const IFunction& func, int maxIteration,
                                           double epsilon);

    // Γ(x) for x > 0 as the integral of t^(x'−1) e^(−t), with x' = x + 1 (and a division by x)
    // for x ≤ 1 so that the integrand stays bounded at zero.
    static double GammaFunction(double x, const Integration::Settings& settings = {});

    // Integrals over func's estimated domain of f, x f and x² f.
    static double IntegrateDistribution(const IFunction& func, const Integration::Settings& settings = {});
    static double CalcDistributionAverage(const IFunction& func, const Integration::Settings& settings = {});
    static double CalcDistributionSqAverage(const IFunction& func, const Integration::Settings& settings = {});
    // ∫x²f − (∫x f)², with ∫x f in average.
    static double CalcDistributionVariance(double& average, const IFunction& func,
                                           const Integration::Settings& settings = {});
    // Mean and variance of a density that need not integrate to 1: each moment is divided by ∫f.
    static void CalcProbabilityDensityAmounts(double& average, double& variance, const IFunction& func,
                                              const Integration::Settings& settings = {});

    // Mean and E[x²] − mean² of samples[offset, offset + count).
    static void SampleProbabilityDensityAmounts(double& xAverage, double& xVariance, std::span<const float> samples,
                                                int offset, int count);
    static void SampleProbabilityDensityAmounts(double& xAverage, double& xVariance,
                                                std::span<const double> samples);
    static double CalcSampledAverage(const IDistribution& dist, Rand64& random, int sampleCount);

    // CSV with a header row "x,<name>,...": the functions at steps + 1 points from xMin to xMax.
    static void DumpFunctions(std::ostream& out, const std::vector<std::pair<std::string, const IFunction*>>& functions,
                              double xMin, double xMax, int steps);
    // The exponential, log-normal, gamma and modified exponential densities with this mean and
    // variance, dumped from 0 to xMax.
    static void DumpPositiveDistributionsToCsv(std::ostream& out, double average, double variance, double xMax,
                                               int steps, const Integration::Settings& settings = {});
};

}  // namespace Parvo::Statistics
