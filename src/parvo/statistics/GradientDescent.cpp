/*
 * Minimises a function of two variables in two stages. The first floods outward over a coarse
 * grid, using a queue and a set of visited cells, and leaves its best cell in x0 and x1. The
 * second starts from that point and value: each round takes a gradient, adds momentum, tries ever
 * smaller rates and moves only if the value drops. Time spent in evaluations and in gradients is
 * summed separately and logged at the end.
 */
#include "parvo/statistics/GradientDescent.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <deque>

#include "engine/core/Log.h"
#include "parvo/statistics/IFunction2.h"

namespace Parvo::Statistics {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

void GradientDescent::Optimize(double& x0, double& x1, const IFunction2& func, double initialX0, double initialX1,
                               int maxOuterIteration, int maxInnerIteration, double epsilon, double speed,
                               double broadSearchStep0, double broadSearchStep1, int broadSearchIterations,
                               double broadSearchCutThresholdMultiplier) {
    const Clock::time_point start = Clock::now();
    Clock::duration evalTime{};
    Clock::duration diffTime{};
    // Times the direct evaluations only. Those made inside PartialDifferentiate go to func without
    // passing here and count towards diffTime.
    const auto evaluate = [&](double a, double b) {
        const Clock::time_point t = Clock::now();
        const double y = func.Evaluate(a, b);
        evalTime += Clock::now() - t;
        return y;
    };

    // Broad phase: breadth first, so the budget goes to the cells nearest the start.
    SearchState state;
    std::deque<std::pair<int, int>> pending{{0, 0}};
    state.history.insert({0, 0});
    while (!pending.empty() && state.currentIterationIndex < broadSearchIterations) {
        const auto [i0, i1] = pending.front();
        pending.pop_front();
        ++state.currentIterationIndex;
        const double p0 = initialX0 + i0 * broadSearchStep0;
        const double p1 = initialX1 + i1 * broadSearchStep1;
        const double y = evaluate(p0, p1);
        // A NaN value compares false, so it can't become the best.
        if (y < state.bestY) {
            state.bestY = y;
            state.bestI0 = i0;
            state.bestI1 = i1;
            Engine::Log::Info(fmt::format("UpdateBest {} {} {} ({}, {})", i0, i1, y, p0, p1));
        }
        // The best is already updated here. With a best of 10 and a multiplier of 2, a cell at 15
        // spreads and one at 25 does not. The negated test also stops at NaN, and at an infinite
        // value while no finite best exists.
        if (!(y < state.bestY * broadSearchCutThresholdMultiplier)) continue;
        for (const auto& next : {std::pair{i0 - 1, i1}, std::pair{i0 + 1, i1}, std::pair{i0, i1 - 1},
                                 std::pair{i0, i1 + 1}}) {
            // Cells are marked when queued, not when evaluated, so a cell reached from two
            // neighbours is queued once.
            if (state.history.insert(next).second) pending.push_back(next);
        }
    }
    // If no cell gave a value below infinity, the indices are still 0 and this is the initial
    // point.
    x0 = initialX0 + state.bestI0 * broadSearchStep0;
    x1 = initialX1 + state.bestI1 * broadSearchStep1;
    Engine::Log::Info(fmt::format("BroadSearchEnd: ({}, {}) {}", x0, x1, state.bestY));

    // Descent with momentum. y is carried over: a round either moves to its best candidate, whose
    // value it already has, or stays where it is.
    double y = std::isfinite(state.bestY) ? state.bestY : evaluate(x0, x1);
    double step0 = 0.0;
    double step1 = 0.0;
    // There is no convergence test: the loop runs through its rounds, and epsilon is only the
    // difference step of the gradient.
    for (int outer = 0; outer < maxOuterIteration; ++outer) {
        const double m0 = 0.9 * step0;
        const double m1 = 0.9 * step1;
        double g0 = 0.0;
        double g1 = 0.0;
        const Clock::time_point t = Clock::now();
        func.PartialDifferentiate(g0, g1, x0, x1, epsilon);
        diffTime += Clock::now() - t;

        double best = y;
        double bestRate = -1.0;
        double rate = speed;
        // A speed of 1 tries rates 1, 0.5, 0.25 and so on. The rate is halved in the loop header,
        // so the continue for a non-finite candidate still shortens the next step.
        for (int inner = 0; inner < maxInnerIteration; ++inner, rate *= 0.5) {
            const double candidate = evaluate(x0 + m0 - rate * g0, x1 + m1 - rate * g1);
            if (!std::isfinite(candidate)) continue;
            if (candidate < best) {
                best = candidate;
                bestRate = rate;
            } else if (candidate < y) {
                // An earlier rate already improved on y and this smaller one is no better, so the
                // search stops. With y = 10 and candidates 12, 8, 9, the 12 is passed over, 8 is
                // kept and 9 ends the loop.
                break;
            }
        }
        // No rate helped, perhaps because momentum pushed the wrong way. Clearing it lets the next
        // round try the plain gradient from the same point.
        if (bestRate < 0.0) {
            step0 = 0.0;
            step1 = 0.0;
            continue;
        }
        // The step must repeat the winning candidate's formula, momentum included, or y would no
        // longer be the value at the new point.
        step0 = m0 - bestRate * g0;
        step1 = m1 - bestRate * g1;
        x0 += step0;
        x1 += step1;
        y = best;
    }

    Engine::Log::Info(fmt::format("GradientDescent: {}ms (eval={}ms, diff={}ms)", Milliseconds(Clock::now() - start),
                                  Milliseconds(evalTime), Milliseconds(diffTime)));
}

}  // namespace Parvo::Statistics
