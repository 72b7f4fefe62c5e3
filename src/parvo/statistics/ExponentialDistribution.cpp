/*
 * Maps one uniform draw to one sample; a draw of 0 gives 0, since the logarithm is taken of 1 − u.
 */
#include "parvo/statistics/ExponentialDistribution.h"

#include <cmath>

#include "parvo/statistics/Rand64.h"

namespace Parvo::Statistics {

double ExponentialDistribution::Sample(Rand64& random) const { return -average * std::log(1.0 - random.NextDouble()); }

}  // namespace Parvo::Statistics
