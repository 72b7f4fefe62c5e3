/*
 * Draws random values that follow a given density, by inverse transform sampling. The constructor
 * estimates the domain, integrates the density over it to fill the table, and scales the entries
 * by the total. Sample then feeds a random number to InvFunc, which locates the table interval
 * with FindFirstGreaterEqual and interpolates x inside it. The bisection relies on cdf values that
 * never decrease along the table.
 */
#include "parvo/statistics/Distribution.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "parvo/statistics/Rand64.h"
#include "parvo/statistics/Statistics.h"

namespace Parvo::Statistics {

Distribution::Distribution(std::shared_ptr<const IFunction> func, int domainEstimateIteration, double epsilon,
                           int minIntegrationIteration, int maxIntegrationIteration)
    : func(std::move(func)) {
    // The parameter was moved from and is null by now, hence this->func. The range must be known
    // before the integration below.
    Statistics::EstimateDistributionDomain(rangeMin, rangeMax, *this->func, domainEstimateIteration, epsilon);
    total = Integration::IntegrateAdaptive(*this->func, rangeMin, rangeMax, minIntegrationIteration,
                                           maxIntegrationIteration, epsilon, &table);
    // With a total of 4, an entry of 1 becomes 0.25; the cap stops rounding from pushing an entry
    // above 1.
    for (CdfEntry& entry : table) entry.cdf = std::min(entry.cdf / total, 1.0);
    Engine::Log::Info(fmt::format("Distribution N={} [{}, {}] sum={}", table.size(), rangeMin, rangeMax, total));
}

Distribution::Distribution(std::shared_ptr<const IFunction> func, const Integration::Settings& settings)
    : Distribution(std::move(func), settings.domainEstimateIteration, settings.epsilon, settings.minIteration,
                   settings.maxIteration) {}

double Distribution::Sample(Rand64& random) const { return InvFunc(random.NextDouble()); }

int Distribution::FindFirstGreaterEqual(double y) const {
    const auto after = std::upper_bound(table.begin(), table.end(), y,
                                        [](double value, const CdfEntry& entry) { return value < entry.cdf; });
    // One step back from the first cdf above y: for cdfs 0, 0.25, 0.25, 1 and y = 0.25 that is 3 -
    // 1 = 2, the last of the equal entries.
    return static_cast<int>(after - table.begin()) - 1;
}

double Distribution::InvFunc(double y) const {
    const int index = FindFirstGreaterEqual(y);
    // An empty table also ends here, as its index is -1.
    if (index < 0) return rangeMin;
    if (index + 1 >= static_cast<int>(table.size())) return rangeMax;
    const CdfEntry& lo = table[static_cast<std::size_t>(index)];
    const CdfEntry& hi = table[static_cast<std::size_t>(index) + 1];
    // Flat stretches of the table (the density is zero there) have nothing to interpolate.
    if (hi.cdf <= lo.cdf) return lo.x;
    // Between (x 2, cdf 0.25) and (x 3, cdf 0.75), y = 0.5 gives 2 + 1 * 0.25 / 0.5 = 2.5.
    return lo.x + (hi.x - lo.x) * (y - lo.cdf) / (hi.cdf - lo.cdf);
}

}  // namespace Parvo::Statistics
