#pragma once
// A two-parameter minimiser: a bounded flood over a coarse grid picks the start, then gradient
// descent with momentum and a halving line search refines it.

#include <limits>
#include <set>
#include <utility>

namespace Parvo::Statistics {

class IFunction2;

class GradientDescent {
public:
    // The broad phase's progress over the grid of (i0, i1) steps from the initial point.
    struct SearchState {
        int bestI0 = 0;
        int bestI1 = 0;
        double bestY = std::numeric_limits<double>::infinity();
        int currentIterationIndex = 0;
        std::set<std::pair<int, int>> history;  // cells already evaluated or waiting
    };

    // Broad phase: from cell (0, 0), evaluates at most broadSearchIterations cells of the grid
    // (initialX0 + i0 step0, initialX1 + i1 step1), spreading to the four neighbours of every cell
    // whose value is below best × broadSearchCutThresholdMultiplier. Descent: maxOuterIteration
    // rounds of momentum 0.9 and a line search over speed, speed/2, ... (maxInnerIteration tries).
    static void Optimize(double& x0, double& x1, const IFunction2& func, double initialX0, double initialX1,
                         int maxOuterIteration, int maxInnerIteration, double epsilon, double speed,
                         double broadSearchStep0, double broadSearchStep1, int broadSearchIterations,
                         double broadSearchCutThresholdMultiplier);
};

}  // namespace Parvo::Statistics
