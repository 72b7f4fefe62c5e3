#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "parvo/statistics/ExponentialFunction.h"
#include "parvo/statistics/Integration.h"
#include "parvo/statistics/LambdaFunction.h"
#include "parvo/statistics/NormalFunction.h"
#include "parvo/statistics/Statistics.h"

using namespace Parvo::Statistics;

TEST(Integration, KnownIntegrals) {
    const double pi = std::numbers::pi;
    const struct {
        const char* what;
        std::function<double(double)> f;
        double x0, x1, expected;
    } cases[] = {
        {"cubic (Simpson is exact)", [](double x) { return x * x * x - 2 * x; }, -1.0, 3.0, 12.0},
        {"sine over a half period", [](double x) { return std::sin(x); }, 0.0, pi, 2.0},
        {"exponential", [](double x) { return std::exp(x); }, 0.0, 2.0, std::exp(2.0) - 1.0},
        {"arctangent derivative", [](double x) { return 1.0 / (1.0 + x * x); }, 0.0, 1.0, pi / 4},
        {"square root (infinite slope at 0)", [](double x) { return std::sqrt(x); }, 0.0, 1.0, 2.0 / 3.0},
        {"narrow peak", [](double x) { return 1.0 / (1e-4 + x * x); }, -1.0, 1.0, 2.0 * std::atan(100.0) * 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LambdaFunction f(c.f, 0.5 * (c.x0 + c.x1), false);
        const double area = Integration::IntegrateAdaptive(f, c.x0, c.x1, 4, 40, 1e-13);
        EXPECT_NEAR(area, c.expected, 1e-9 * std::max(1.0, std::fabs(c.expected)));
    }
}

TEST(Integration, DepthLimits) {
    int calls = 0;
    const LambdaFunction f([&](double x) { ++calls; return std::exp(x); }, 0.0, false);
    // Without division: Simpson's rule over the whole range, three evaluations.
    EXPECT_DOUBLE_EQ(Integration::IntegrateAdaptive(f, 0.0, 1.0, 0, 0, 1e-12),
                     (1.0 + 4.0 * std::exp(0.5) + std::exp(1.0)) / 6.0);
    EXPECT_EQ(calls, 3);

    // minIteration forces a full tree of that depth even when the estimate is exact;
    // maxIteration caps it even when it is not.
    std::vector<CdfEntry> table;
    const LambdaFunction line([](double x) { return 2.0 * x; }, 0.5, false);
    Integration::IntegrateAdaptive(line, 0.0, 1.0, 5, 40, 1e-12, &table);
    EXPECT_EQ(table.size(), 32u);
    const LambdaFunction spike([](double x) { return std::sqrt(std::fabs(x - 0.3)); }, 0.5, false);
    Integration::IntegrateAdaptive(spike, 0.0, 1.0, 0, 3, 0.0, &table);
    EXPECT_EQ(table.size(), 8u);
}

TEST(Integration, CumulativeTableRunsOverTheLeavesInOrder) {
    const LambdaFunction f([](double x) { return 3.0 * x * x; }, 0.5, false);
    std::vector<CdfEntry> table = {{99.0, 99.0}};  // cleared first
    const double total = Integration::IntegrateAdaptive(f, 0.0, 2.0, 3, 30, 1e-12, &table);
    ASSERT_GE(table.size(), 8u);
    EXPECT_NEAR(total, 8.0, 1e-12);
    EXPECT_EQ(table.back().x, 2.0);
    EXPECT_NEAR(table.back().cdf, total, 1e-12);
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            EXPECT_GT(table[i].x, table[i - 1].x);
        }
        // Simpson is exact on a quadratic, so every running sum is the exact x³.
        EXPECT_NEAR(table[i].cdf, std::pow(table[i].x, 3), 1e-12);
    }
}

TEST(Integration, DomainEstimation) {
    double minX = 0.0, maxX = 0.0;
    // Normal: both ends where the density falls below epsilon, on either side of the mean.
    const NormalFunction normal(1.0, 4.0);
    Statistics::EstimateDistributionDomain(minX, maxX, normal, 64, 1e-9);
    EXPECT_LT(normal.Evaluate(maxX), 1e-9);
    EXPECT_LT(normal.Evaluate(minX), 1e-9);
    EXPECT_LT(minX, 1.0 - 2.0 * 6.0);
    EXPECT_GT(maxX, 1.0 + 2.0 * 6.0);

    // A positive domain stops at epsilon on the way down.
    const ExponentialFunction exponential(3.0);
    Statistics::EstimateDistributionDomain(minX, maxX, exponential, 64, 1e-9);
    EXPECT_EQ(minX, 1e-9);
    EXPECT_LT(exponential.Evaluate(maxX), 1e-9);

    // With too few tries the ends stop where the steps ran out: ε(2ⁿ − 1) from the hint.
    const LambdaFunction flat([](double) { return 1.0; }, 1.0, false);
    Statistics::EstimateDistributionDomain(minX, maxX, flat, 3, 0.5);
    EXPECT_DOUBLE_EQ(maxX, 1.0 + 0.5 * 7);
    EXPECT_DOUBLE_EQ(minX, 1.0 - 0.5 * 7);

    const LambdaFunction broken([](double x) { return x > 2.5 ? std::nan("") : 1.0; }, 0.0, false);
    try {
        Statistics::EstimateDistributionDomain(minX, maxX, broken, 64, 1.0);
        ADD_FAILURE() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "func.Evaluate(3) is NaN");
    }
}

TEST(Integration, GammaByIntegration) {
    const Integration::Settings settings{64, 1e-14, 6, 48};
    for (const double x : {0.1, 0.5, 1.0, 1.5, 2.0, 4.5, 10.0, 20.0}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(Statistics::GammaFunction(x, settings) / std::tgamma(x), 1.0, 1e-9);
    }
    EXPECT_NEAR(Statistics::GammaFunction(0.5, settings), std::sqrt(std::numbers::pi), 1e-9);
    EXPECT_NEAR(Statistics::GammaFunction(5.0, settings), 24.0, 1e-8);
}
