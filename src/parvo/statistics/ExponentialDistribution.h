#pragma once

#include "parvo/statistics/IDistribution.h"

namespace Parvo::Statistics {

// Exponential samples by inversion: −average ln(1 − u).
class ExponentialDistribution final : public IDistribution {
public:
    explicit ExponentialDistribution(double average) : average(average) {}

    double Sample(Rand64& random) const override;

private:
    double average;
};

}  // namespace Parvo::Statistics
