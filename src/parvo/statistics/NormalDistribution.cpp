/*
 * Draws normal samples by scaling and shifting a standard normal value. The variance is reduced to
 * its square root once, at construction, and each sample takes two uniform draws from the
 * generator.
 */
#include "parvo/statistics/NormalDistribution.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "parvo/statistics/Rand64.h"

namespace Parvo::Statistics {

NormalDistribution::NormalDistribution(double average, double variance) : mu(average), sigma(std::sqrt(variance)) {}

double NormalDistribution::Sample(Rand64& random) const { return mu + sigma * StandardNormal(random); }

double NormalDistribution::StandardNormal(Rand64& random) {
    // u1 sets the radius and u2 the angle, so swapping the two draws would change the samples a
    // given generator state yields.
    double u1 = random.NextDouble();
    const double u2 = random.NextDouble();
    // With this substitute the radius is about √(2 · 744.4) ≈ 38.6.
    if (u1 == 0.0) u1 = std::numeric_limits<double>::denorm_min();
    return std::sin(2.0 * std::numbers::pi * u2) * std::sqrt(-2.0 * std::log(u1));
}

}  // namespace Parvo::Statistics
