/*
 * Draws large samples from four distributions with one seeded generator and compares their mean
 * and variance with the exact values. A tabulated distribution is also checked without randomness,
 * by comparing its inverse with the closed form for a triangle. The last test checks the moment
 * computation on a handful of fixed numbers.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "LogLines.h"
#include "parvo/statistics/Distribution.h"
#include "parvo/statistics/ExponentialDistribution.h"
#include "parvo/statistics/GammaFunction.h"
#include "parvo/statistics/LambdaFunction.h"
#include "parvo/statistics/LogNormalDistribution.h"
#include "parvo/statistics/NormalDistribution.h"
#include "parvo/statistics/Rand64.h"
#include "parvo/statistics/Statistics.h"

using namespace Parvo::Statistics;

namespace {

struct Moments {
    double average = 0.0;
    double variance = 0.0;
};

// Advances the caller's generator, so successive calls continue one stream. A negative count would
// become a huge size in the cast.
Moments SampleMoments(const IDistribution& dist, Rand64& random, int count) {
    std::vector<double> samples(static_cast<std::size_t>(count));
    for (double& s : samples) s = dist.Sample(random);
    Moments m;
    Statistics::SampleProbabilityDensityAmounts(m.average, m.variance, samples);
    return m;
}

}  // namespace

TEST(Sampling, DistributionsHaveTheirMeanAndVariance) {
    const Integration::Settings settings{64, 1e-12, 6, 30};
    auto gamma = std::make_shared<GammaFunction>(3.0, 2.0, settings);
    const Distribution tabulated(gamma, settings);
    const ExponentialDistribution exponential(2.0);
    // The second argument is the variance, not the standard deviation. The log-normal likewise
    // takes the moments of its samples, not of their logarithms.
    const NormalDistribution normal(-1.0, 0.25);
    const LogNormalDistribution logNormal(2.0, 1.5);
    const struct {
        const char* what;
        const IDistribution& dist;
        double average, variance;
    } cases[] = {
        {"exponential", exponential, 2.0, 4.0},
        {"normal", normal, -1.0, 0.25},
        {"log-normal", logNormal, 2.0, 1.5},
        {"tabulated gamma", tabulated, 3.0, 2.0},
    };
    // Shared by all the cases, so reordering them or changing count alters the later draws.
    Rand64 random(2024);
    constexpr int count = 200000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Moments m = SampleMoments(c.dist, random, count);
        // Five standard errors of the mean; the variance gets a looser 5 %.
        EXPECT_NEAR(m.average, c.average, 5.0 * std::sqrt(c.variance / count));
        // For the exponential case this allows 4.0 ± 0.2, while its mean may stray by
        // 5·√(4/200000) ≈ 0.022.
        EXPECT_NEAR(m.variance, c.variance, 0.05 * c.variance);
    }
    EXPECT_NEAR(Statistics::CalcSampledAverage(ExponentialDistribution(0.5), random, count), 0.5, 0.01);
}

TEST(Sampling, TabulatedInverse) {
    // A triangle on [0, 2]: the cdf is x²/2 below 1, and its inverse is √(2y) there.
    auto triangle = std::make_shared<LambdaFunction>([](double x) { return x < 0 || x > 2 ? 0.0 : (x < 1 ? x : 2 - x); },
                                                     1.0, false);
    // Must exist before the distribution, whose constructor writes the line looked up below.
    StatisticsTest::LogLines log;
    const Distribution dist(triangle, 64, 1e-9, 8, 20);
    const std::string line = log.Find("Distribution N=");
    EXPECT_EQ(line.rfind(fmt::format("Distribution N={} [{}, {}] sum=", dist.Table().size(), dist.RangeMin(),
                                     dist.RangeMax()),
                         0),
              0u)
        << line;
    EXPECT_LE(dist.RangeMin(), 0.0);
    EXPECT_GE(dist.RangeMax(), 2.0);
    EXPECT_NEAR(dist.Total(), 1.0, 1e-6);
    EXPECT_LE(dist.Table().back().cdf, 1.0);

    // By symmetry the upper half mirrors the lower: y = 0.25 gives 0.7071, and 0.75 gives 1.2929.
    // The formula holds only up to y = 0.5.
    for (const double y : {0.01, 0.1, 0.25, 0.5}) {
        SCOPED_TRACE(y);
        EXPECT_NEAR(dist.InvFunc(y), std::sqrt(2.0 * y), 1e-3);
        EXPECT_NEAR(dist.InvFunc(1.0 - y), 2.0 - std::sqrt(2.0 * y), 1e-3);
    }
    EXPECT_EQ(dist.FindFirstGreaterEqual(-1.0), -1);
    EXPECT_EQ(dist.InvFunc(-1.0), dist.RangeMin());
    EXPECT_EQ(dist.InvFunc(1.0), dist.RangeMax());
    EXPECT_EQ(dist.Evaluate(0.5), triangle->Evaluate(0.5));
}

TEST(Sampling, SampleAmountsOfARun) {
    // Reading either 100 would spoil the result. The squared deviations of 1, 2, 3 sum to 2,
    // divided by n = 3, not n − 1.
    const std::vector<float> samples = {100.0f, 1.0f, 2.0f, 3.0f, -100.0f};
    double average = 0.0, variance = 0.0;
    Statistics::SampleProbabilityDensityAmounts(average, variance, samples, 1, 3);
    EXPECT_DOUBLE_EQ(average, 2.0);
    EXPECT_DOUBLE_EQ(variance, 2.0 / 3.0);
}
