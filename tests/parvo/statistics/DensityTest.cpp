/*
 * Checks the probability densities against closed-form results, along three paths: densities built
 * from a mean and variance, densities fitted to a small histogram, and densities written out as
 * CSV text. The moment test integrates each density numerically and compares area, mean, variance
 * and mean square with known values. The other tests compare parameters, log lines and single
 * function values, mostly exactly or to rounding. Where a log line is checked, the log collector
 * is created before the density whose construction writes it.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "LogLines.h"
#include "parvo/statistics/ExponentialFunction.h"
#include "parvo/statistics/GammaFunction.h"
#include "parvo/statistics/Histogram.h"
#include "parvo/statistics/LogNormalFunction.h"
#include "parvo/statistics/ModifiedExponentialFunction.h"
#include "parvo/statistics/NormalFunction.h"
#include "parvo/statistics/Statistics.h"
#include "parvo/statistics/UniformFunction.h"

using namespace Parvo::Statistics;

namespace {

// Used both to build the densities that take integration settings and to integrate them in the
// checks, so the tolerances below depend on it.
const Integration::Settings Fine{64, 1e-13, 6, 40};

// Mean and variance of a normalised c e^(−(a x)^b), from Γ: E[xⁿ] = Γ((n + 1)/b) / (aⁿ Γ(1/b)).
double ModifiedExponentialMoment(double a, double b, int n) {
    // With b = 1 this reduces to the plain exponential: n = 1 gives Γ(2)/(a Γ(1)) = 1/a and n = 2
    // gives 2/a², hence a variance of 1/a².
    return std::tgamma((n + 1) / b) / (std::pow(a, n) * std::tgamma(1.0 / b));
}

}  // namespace

TEST(Density, MomentsOfEachDensity) {
    const double a = 1.5, b = 0.7;
    const double meA = ModifiedExponentialMoment(a, b, 1);
    const double meV = ModifiedExponentialMoment(a, b, 2) - meA * meA;
    const auto modified = ModifiedExponentialFunction::FromParameters(a, b, Fine);
    const struct {
        const char* what;
        std::shared_ptr<IFunction> density;
        double average, variance, tolerance;
    } cases[] = {
        {"exponential", std::make_shared<ExponentialFunction>(2.0), 2.0, 4.0, 1e-8},
        {"normal", std::make_shared<NormalFunction>(-1.0, 0.25), -1.0, 0.25, 1e-9},
        {"log-normal", std::make_shared<LogNormalFunction>(2.0, 1.5), 2.0, 1.5, 1e-8},
        {"gamma", std::make_shared<GammaFunction>(3.0, 2.0, Fine), 3.0, 2.0, 1e-8},
        // x^(−1/2) at zero: the domain starts at epsilon and the integration loses its order there.
        {"gamma below k = 1", std::make_shared<GammaFunction>(0.5, 0.5, Fine), 0.5, 0.5, 2e-5},
        // The jumps at both ends cost the integration its order there.
        {"uniform", std::make_shared<UniformFunction>(1.0, 1.0 / 3.0), 1.0, 1.0 / 3.0, 1e-6},
        {"modified exponential", std::make_shared<ModifiedExponentialFunction>(modified), meA, meV, 1e-6},
    };
    // The tolerance is set per case because discontinuities and singular ends limit the accuracy
    // that integration can reach.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(Statistics::IntegrateDistribution(*c.density, Fine), 1.0, c.tolerance);
        double average = 0.0;
        // The mean comes back through the first argument, so this call must precede both checks
        // below.
        const double variance = Statistics::CalcDistributionVariance(average, *c.density, Fine);
        // The tolerance is absolute near zero and relative for large values; fabs keeps the
        // normal's mean of -1 from cancelling the 1.
        EXPECT_NEAR(average, c.average, c.tolerance * (1.0 + std::fabs(c.average)));
        EXPECT_NEAR(variance, c.variance, c.tolerance * (1.0 + c.variance));
        // The mean square is E[x²] = variance + mean²; for the exponential that is 4 + 4 = 8,
        // allowed to differ by 9e-8.
        EXPECT_NEAR(Statistics::CalcDistributionSqAverage(*c.density, Fine), c.variance + c.average * c.average,
                    c.tolerance * (1.0 + c.variance + c.average * c.average));
    }
}

TEST(Density, ParametersAndLogLines) {
    StatisticsTest::LogLines log;
    const NormalFunction normal(3.0, 4.0);
    EXPECT_EQ(log.Find("NormalDistribution: "), "NormalDistribution: 3 4");
    // The second argument is the variance, so sigma is 2 and x = 5 lies one sigma above the mean,
    // which makes the exponent -0.5.
    EXPECT_NEAR(normal.Evaluate(5.0), std::exp(-0.5) / (2.0 * std::sqrt(2.0 * M_PI)), 1e-15);

    const UniformFunction uniform(2.0, 3.0);  // width √36 = 6
    EXPECT_EQ(log.Find("UD: "), "UD: -1 5");
    EXPECT_EQ(uniform.Evaluate(-1.0), 0.0);  // strictly inside only
    EXPECT_DOUBLE_EQ(uniform.Evaluate(0.0), 1.0 / 6.0);

    // Theta is variance / mean = 3/6 and k is mean² / variance = 36/3.
    const GammaFunction gamma(6.0, 3.0, Fine);  // theta 0.5, k 12
    EXPECT_DOUBLE_EQ(gamma.Theta(), 0.5);
    EXPECT_DOUBLE_EQ(gamma.K(), 12.0);
    const std::string line = log.Find("k=");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the normalization's digits open.
    EXPECT_EQ(line.rfind("k=12 theta=0.5 normalization=", 0), 0u) << line;
    EXPECT_NE(line.find(" gamma="), std::string::npos);
    EXPECT_NEAR(gamma.Evaluate(5.0), std::pow(5.0, 11) * std::exp(-10.0) / (std::tgamma(12.0) * std::pow(0.5, 12)),
                1e-12);

    // The log-normal's mu and sigma reproduce the mean and variance they came from.
    const LogNormalFunction logNormal(2.0, 1.5);
    // The mean of a log-normal is exp(mu + sigma²/2); here sigma² = ln(1 + 1.5/2²) ≈ 0.318 and mu
    // ≈ 0.534.
    EXPECT_NEAR(std::exp(logNormal.Mu() + 0.5 * logNormal.Sigma() * logNormal.Sigma()), 2.0, 1e-14);
    EXPECT_DOUBLE_EQ(logNormal.NonZeroHintX(), 2.0);

    // Below zero the positive-domain densities are zero rather than NaN.
    for (const IFunction* f : std::initializer_list<const IFunction*>{&gamma, &logNormal}) EXPECT_EQ(f->Evaluate(-1.0), 0.0);
    EXPECT_EQ(ExponentialFunction(1.0).Evaluate(-1.0), 0.0);
}

TEST(Density, FromHistograms) {
    Histogram histogram;
    histogram.Add(1.0, 2);
    histogram.Add(2.0, 0);  // ignored
    histogram.Add(3.0, -4);  // ignored
    histogram.Add(4.0, 1);
    histogram.Add(7.0, 1);
    ASSERT_EQ(histogram.Entries().size(), 3u);
    double average = 0.0, variance = 0.0, min = 0.0, max = 0.0;
    histogram.CalcAverageAndVariance(average, variance);
    EXPECT_DOUBLE_EQ(average, 13.0 / 4.0);
    // The divisor is the total count of 4, not 3, so this is the population variance: 24.75 / 4 =
    // 6.1875.
    EXPECT_DOUBLE_EQ(variance, (2 * 2.25 * 2.25 + 0.75 * 0.75 + 3.75 * 3.75) / 4.0);
    histogram.CalcMinMax(min, max);
    EXPECT_EQ(min, 1.0);
    EXPECT_EQ(max, 7.0);

    EXPECT_DOUBLE_EQ(ExponentialFunction(histogram).Average(), 13.0 / 4.0);
    const NormalFunction normal(histogram);
    EXPECT_DOUBLE_EQ(normal.Mu(), average);
    EXPECT_DOUBLE_EQ(normal.Sigma(), std::sqrt(variance));
    // The histogram fit takes the extreme bins as its ends; matching the variance instead would
    // give a width of √(12 · 6.1875) ≈ 8.6 rather than 6.
    const UniformFunction uniform(histogram);
    EXPECT_EQ(uniform.Min(), 1.0);
    EXPECT_EQ(uniform.Max(), 7.0);
    const GammaFunction gamma(histogram, Fine);
    EXPECT_DOUBLE_EQ(gamma.K() * gamma.Theta(), average);

    // The log-normal fit works on ln(binCenter) and leaves out bins with no logarithm.
    StatisticsTest::LogLines log;
    // The two usable bins have logarithms 1 and 3, giving mean 2 and variance 1; the ten counts at
    // 0 and -2 must not enter the divisor either.
    Histogram logs;
    logs.Add(std::exp(1.0), 1);
    logs.Add(std::exp(3.0), 1);
    logs.Add(0.0, 5);
    logs.Add(-2.0, 5);
    const LogNormalFunction logNormal(logs);
    EXPECT_DOUBLE_EQ(logNormal.Mu(), 2.0);
    EXPECT_DOUBLE_EQ(logNormal.Sigma(), 1.0);
    // A histogram fit puts the hint at exp(mu), whereas construction from mean 2 and variance 1.5
    // gave the mean itself, not exp(mu) ≈ 1.71.
    EXPECT_DOUBLE_EQ(logNormal.NonZeroHintX(), std::exp(2.0));
    EXPECT_EQ(log.Find("LogNormalFunction average: "), "LogNormalFunction average: 2 variance: 1");
}

TEST(Density, CsvDumps) {
    const ExponentialFunction exponential(1.0);
    // The width is √(12/12) = 1, so the support is 0 to 1 with both ends excluded, and the column
    // is zero at x = 0, 1 and 2.
    const UniformFunction uniform(0.5, 1.0 / 12.0);
    std::ostringstream out;
    // Two steps produce three rows, since both ends of the range are written.
    Statistics::DumpFunctions(out, {{"Exponential", &exponential}, {"Uniform", &uniform}}, 0.0, 2.0, 2);
    EXPECT_EQ(out.str(), "x,Exponential,Uniform\n0,1,0\n1," + fmt::format("{}", std::exp(-1.0)) + ",0\n2," +
                             fmt::format("{}", std::exp(-2.0)) + ",0\n");

    std::ostringstream positive;
    Statistics::DumpPositiveDistributionsToCsv(positive, 1.0, 0.5, 4.0, 8, Integration::Settings{64, 1e-10, 4, 24});
    std::istringstream lines(positive.str());
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header, "x,Exponential,LogNormal,Gamma,ModifiedExponential");
    int dataRows = 0;
    for (std::string line; std::getline(lines, line);) {
        ++dataRows;
        // Four commas mean five fields, matching the header.
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 4) << line;
    }
    EXPECT_EQ(dataRows, 9);

    std::ostringstream grid;
    // Three values per axis, 0.5, 1 and 1.5, give nine rows and place the exact solution (1, 1) on
    // the grid.
    ModifiedExponentialFunction::PlotError(grid, 1.0, 1.0, 0.5, 1.5, 0.5, 1.5, 3, Fine);
    std::istringstream rows(grid.str());
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row, "a,b,error");
    int count = 0;
    // Starts above any error expected here, so the first row becomes the initial best; without
    // rows bestRow stays empty and the prefix check fails.
    double best = 1e300;
    std::string bestRow;
    while (std::getline(rows, row)) {
        ++count;
        const double error = std::stod(row.substr(row.rfind(',') + 1));
        if (error < best) best = error, bestRow = row;
    }
    EXPECT_EQ(count, 9);
    // Mean 1 and variance 1 is the plain exponential: a = 1, b = 1.
    EXPECT_EQ(bestRow.rfind("1,1,", 0), 0u) << bestRow;
    EXPECT_LT(best, 1e-10);
}
