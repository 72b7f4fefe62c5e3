#pragma once

#include "parvo/statistics/IDistribution.h"

namespace Parvo::Statistics {

// Log-normal samples with this mean and variance: e^(mu + sigma s).
class LogNormalDistribution final : public IDistribution {
public:
    LogNormalDistribution(double average, double variance);

    double Sample(Rand64& random) const override;

private:
    double mu = 0.0;
    double sigma = 1.0;
};

}  // namespace Parvo::Statistics
