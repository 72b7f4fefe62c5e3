#pragma once
// Adaptive Simpson integration. Intervals are halved until the halves agree with their parent or a
// depth limit is reached; the leaves, walked left to right, give a cumulative table.

#include <vector>

namespace Parvo::Statistics {

class IFunction;

// One row of a cumulative table: the integral from the start of the range up to x.
struct CdfEntry {
    double x = 0.0;
    double cdf = 0.0;
};

class Integration {
public:
    // How a function is integrated over its estimated domain. One epsilon serves both steps:
    // the domain ends where |f| < epsilon, and an interval stops dividing when its halves change
    // its area by less than epsilon × (area + 1).
    struct Settings {
        int domainEstimateIteration = 64;  // outward tries per end, each step twice the last
        double epsilon = 1e-12;
        int minIteration = 6;   // depth every interval reaches
        int maxIteration = 48;  // depth no interval passes
    };

    struct Interval {
        // Evaluates the function at both ends and the midpoint.
        Interval(double xBegin, double xEnd, const IFunction& func);
        // Ends already known: only the midpoint is evaluated.
        Interval(double xBegin, double xEnd, double yBegin, double yEnd, const IFunction& func);

        double x0 = 0.0, x1 = 0.0, x2 = 0.0;  // begin, middle, end
        double y0 = 0.0, y1 = 0.0, y2 = 0.0;
        double area = 0.0;
        int leftIndex = -1;  // halves in the interval list; -1 for a leaf
        int rightIndex = -1;
    };

    static double IntegrateSimpson(double x0, double x2, double y0, double y1, double y2) {
        return (x2 - x0) * (y0 + 4.0 * y1 + y2) / 6.0;
    }

    // Halves intervals[index] unless it is deep enough (depth ≥ minIteration) and either its
    // halves agree with it or depth ≥ maxIteration; recurses into the halves while
    // depth + 1 < maxIteration, and the interval's area becomes the sum of its halves.
    static void TryDivide(std::vector<Interval>& intervals, int index, int minIteration, int maxIteration,
                          double epsilon, const IFunction& func, int depth);

    // The integral over [xMin, xMax]. With cdfOut, it is cleared and receives one entry per leaf:
    // the leaf's end and the running sum of leaf areas.
    static double IntegrateAdaptive(const IFunction& func, double xMin, double xMax, int minIteration,
                                    int maxIteration, double epsilon, std::vector<CdfEntry>* cdfOut = nullptr);
    // The integral over the function's estimated domain.
    static double IntegrateAdaptive(const IFunction& func, const Settings& settings,
                                    std::vector<CdfEntry>* cdfOut = nullptr);
};

}  // namespace Parvo::Statistics
