#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "LogLines.h"
#include "parvo/statistics/Distribution.h"
#include "parvo/statistics/GradientDescent.h"
#include "parvo/statistics/Histogram.h"
#include "parvo/statistics/IFunction2.h"
#include "parvo/statistics/ModifiedExponentialFunction.h"
#include "parvo/statistics/Rand64.h"
#include "parvo/statistics/Statistics.h"

using namespace Parvo::Statistics;

namespace {

// A curved valley with its floor at (1, 2).
class Valley final : public IFunction2 {
public:
    double Evaluate(double x0, double x1) const override {
        const double u = x0 - 1.0;
        const double v = x1 - 2.0 - 0.5 * u * u;
        return u * u + 10.0 * v * v;
    }
};

}  // namespace

TEST(GradientDescent, FindsTheFloorOfAValley) {
    StatisticsTest::LogLines log;
    double x0 = 0.0, x1 = 0.0;
    GradientDescent::Optimize(x0, x1, Valley(), -1.0, 0.0, 200, 20, 1e-7, 0.1, 0.5, 0.5, 64, 4.0);
    EXPECT_NEAR(x0, 1.0, 1e-3);
    EXPECT_NEAR(x1, 2.0, 1e-3);
    // The broad phase moved the start to the best grid cell before descending.
    EXPECT_FALSE(log.Find("UpdateBest ").empty());
    EXPECT_FALSE(log.Find("BroadSearchEnd: ").empty());
    EXPECT_FALSE(log.Find("GradientDescent: ").empty());

    // With no descent rounds the result is the best grid cell: (1, 2) lies on the grid.
    GradientDescent::Optimize(x0, x1, Valley(), -1.0, 0.0, 0, 20, 1e-7, 0.1, 0.5, 0.5, 256, 4.0);
    EXPECT_DOUBLE_EQ(x0, 1.0);
    EXPECT_DOUBLE_EQ(x1, 2.0);
}

TEST(ModifiedExponentialFit, RecoversItsParametersFromItsOwnSamples) {
    const double a = 0.8, b = 1.6;
    ModifiedExponentialFunction::FitSettings fit;
    auto source = std::make_shared<ModifiedExponentialFunction>(
        ModifiedExponentialFunction::FromParameters(a, b, Integration::Settings{64, 1e-12, 8, 30}));
    const Distribution dist(source, Integration::Settings{64, 1e-12, 8, 30});

    // 100 000 samples in bins of width 0.02, each counted at its centre.
    constexpr double width = 0.02;
    std::vector<int> counts(1000, 0);
    Rand64 random(77);
    for (int i = 0; i < 100000; ++i) {
        const auto bin = static_cast<std::size_t>(dist.Sample(random) / width);
        if (bin < counts.size()) ++counts[bin];
    }
    Histogram histogram;
    for (std::size_t i = 0; i < counts.size(); ++i) histogram.Add((i + 0.5) * width, counts[i]);

    StatisticsTest::LogLines log;
    // The likelihood sums over samples, and so does its gradient: the step shrinks to match.
    ModifiedExponentialFunction::FitSettings histogramFit = fit;
    histogramFit.speed = fit.speed / histogram.TotalCount();
    const auto fitted = ModifiedExponentialFunction::FromHistogram(histogram, histogramFit);
    EXPECT_NEAR(fitted.A(), a, 0.02);
    EXPECT_NEAR(fitted.B(), b, 0.03);
    EXPECT_NEAR(Statistics::IntegrateDistribution(fitted), 1.0, 1e-8);
    EXPECT_FALSE(log.Find("mExF: ").empty());

    // The mean and variance of the source lead back to its parameters as well.
    double average = 0.0;
    const double variance = Statistics::CalcDistributionVariance(average, *source);
    const auto matched = ModifiedExponentialFunction::CalcParameters(average, variance, fit);
    EXPECT_NEAR(matched.A(), a, 0.01);
    EXPECT_NEAR(matched.B(), b, 0.01);
}

TEST(ModifiedExponentialFit, ObjectivesRejectNonPositiveParameters) {
    Histogram histogram;
    histogram.Add(1.0, 3);
    const Integration::Settings settings;
    const ModifiedExponentialFunction::ErrorFunc error(1.0, 1.0, settings);
    const ModifiedExponentialFunction::LikelihoodFunc likelihood(histogram, settings);
    for (const auto& [a, b] : {std::pair{0.0, 1.0}, std::pair{1.0, 0.0}, std::pair{-1.0, 2.0}}) {
        EXPECT_EQ(error.Evaluate(a, b), std::numeric_limits<double>::max());
        EXPECT_EQ(likelihood.Evaluate(a, b), std::numeric_limits<double>::max());
    }
    // The exponential with mean 1: no error, and a likelihood of 3 (ax)^b − 3 ln c = 3.
    EXPECT_NEAR(error.Evaluate(1.0, 1.0), 0.0, 1e-12);
    EXPECT_NEAR(likelihood.Evaluate(1.0, 1.0), 3.0, 1e-8);
}
