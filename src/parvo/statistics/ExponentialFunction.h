#pragma once

#include "parvo/statistics/IFunction.h"

namespace Parvo::Statistics {

class Histogram;

// (1/average) e^(−x/average) on x ≥ 0.
class ExponentialFunction final : public IFunction {
public:
    explicit ExponentialFunction(double average) : average(average) {}
    // The count-weighted mean of the bin centres.
    explicit ExponentialFunction(const Histogram& histogram);

    double Evaluate(double x) const override;
    double NonZeroHintX() const override { return 0.0; }
    bool DomainPositive() const override { return true; }

    double Average() const { return average; }

private:
    double average;
};

}  // namespace Parvo::Statistics
