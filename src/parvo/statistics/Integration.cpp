/*
 * Integrates a function of one variable over a binary tree of intervals, stored in one vector and
 * linked by index. The root is entry 0; TryDivide refines it depth first and writes the sums of
 * the halves back into their parents, so the root's area ends as the total. If a cumulative table
 * is wanted, the leaves are visited afterwards. One overload first estimates the range from the
 * function and then follows the same path.
 */
#include "parvo/statistics/Integration.h"

#include <cmath>

#include "parvo/statistics/IFunction.h"
#include "parvo/statistics/Statistics.h"

namespace Parvo::Statistics {
namespace {

// Visiting the left half first makes x ascend, and the sum passed by reference carries the running
// total across the recursion. The table has no row for the start of the range, where the integral
// is 0.
void CollectLeaves(const std::vector<Integration::Interval>& intervals, int index, double& sum,
                   std::vector<CdfEntry>& out) {
    const Integration::Interval& interval = intervals[static_cast<std::size_t>(index)];
    if (interval.leftIndex < 0) {
        sum += interval.area;
        out.push_back({interval.x2, sum});
        return;
    }
    CollectLeaves(intervals, interval.leftIndex, sum, out);
    CollectLeaves(intervals, interval.rightIndex, sum, out);
}

}  // namespace

Integration::Interval::Interval(double xBegin, double xEnd, const IFunction& func)
    : Interval(xBegin, xEnd, func.Evaluate(xBegin), func.Evaluate(xEnd), func) {}

// Members are initialised in declaration order, which this depends on: x1 must be set before the
// function is evaluated there, and the y values before the area. Reordering the fields would break
// it.
Integration::Interval::Interval(double xBegin, double xEnd, double yBegin, double yEnd, const IFunction& func)
    : x0(xBegin), x1(0.5 * (xBegin + xEnd)), x2(xEnd), y0(yBegin), y1(func.Evaluate(x1)), y2(yEnd),
      area(IntegrateSimpson(x0, x2, y0, y1, y2)) {}

void Integration::TryDivide(std::vector<Interval>& intervals, int index, int minIteration, int maxIteration,
                            double epsilon, const IFunction& func, int depth) {
    // Copies: appending to the list may move it.
    const Interval whole = intervals[static_cast<std::size_t>(index)];
    // The halves reuse the parent's three values, so trying a division costs two new evaluations,
    // one per midpoint.
    const Interval left(whole.x0, whole.x1, whole.y0, whole.y1, func);
    const Interval right(whole.x1, whole.x2, whole.y1, whole.y2, func);
    // Until minIteration the agreement test is ignored, as a few coarse samples can agree by
    // chance and miss a narrow peak. The + 1 makes the test nearly absolute for small areas: 3
    // against 3.0004 gives 0.0004 / 4 = 0.0001.
    if (depth >= minIteration &&
        (std::fabs(whole.area - (left.area + right.area)) / (whole.area + 1.0) < epsilon || depth >= maxIteration)) {
        return;
    }
    const int leftIndex = static_cast<int>(intervals.size());
    intervals.push_back(left);
    const int rightIndex = static_cast<int>(intervals.size());
    intervals.push_back(right);
    intervals[static_cast<std::size_t>(index)].leftIndex = leftIndex;
    intervals[static_cast<std::size_t>(index)].rightIndex = rightIndex;
    // With maxIteration 24, an interval at depth 23 is the last to divide and its halves stay
    // leaves at depth 24. This limit holds even if minIteration is larger.
    if (depth + 1 < maxIteration) {
        TryDivide(intervals, leftIndex, minIteration, maxIteration, epsilon, func, depth + 1);
        TryDivide(intervals, rightIndex, minIteration, maxIteration, epsilon, func, depth + 1);
    }
    // Must follow the recursion, so that the halves already hold their own refined areas.
    intervals[static_cast<std::size_t>(index)].area =
        intervals[static_cast<std::size_t>(leftIndex)].area + intervals[static_cast<std::size_t>(rightIndex)].area;
}

double Integration::IntegrateAdaptive(const IFunction& func, double xMin, double xMax, int minIteration,
                                      int maxIteration, double epsilon, std::vector<CdfEntry>* cdfOut) {
    std::vector<Interval> intervals;
    intervals.emplace_back(xMin, xMax, func);
    // With maxIteration 0 the root stays a leaf, and the result is a single Simpson step with one
    // table row.
    if (maxIteration > 0) TryDivide(intervals, 0, minIteration, maxIteration, epsilon, func, 0);
    if (cdfOut != nullptr) {
        cdfOut->clear();
        double sum = 0.0;
        CollectLeaves(intervals, 0, sum, *cdfOut);
    }
    return intervals[0].area;
}

double Integration::IntegrateAdaptive(const IFunction& func, const Settings& settings,
                                      std::vector<CdfEntry>* cdfOut) {
    double minX = 0.0;
    double maxX = 0.0;
    // Whatever lies outside the estimated range is not counted in the integral.
    Statistics::EstimateDistributionDomain(minX, maxX, func, settings.domainEstimateIteration, settings.epsilon);
    return IntegrateAdaptive(func, minX, maxX, settings.minIteration, settings.maxIteration, settings.epsilon,
                             cdfOut);
}

}  // namespace Parvo::Statistics
