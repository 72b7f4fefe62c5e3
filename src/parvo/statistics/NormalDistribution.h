#pragma once

#include "parvo/statistics/IDistribution.h"

namespace Parvo::Statistics {

// Normal samples: mu + sigma s with s from StandardNormal.
class NormalDistribution final : public IDistribution {
public:
    NormalDistribution(double average, double variance);

    double Sample(Rand64& random) const override;

    // Box–Muller from two draws u1, u2: sin(2π u2) √(−2 ln u1); u1 = 0 becomes the smallest
    // positive double so the logarithm stays finite.
    static double StandardNormal(Rand64& random);

private:
    double mu;
    double sigma;
};

}  // namespace Parvo::Statistics
