#pragma once

#include "parvo/statistics/IFunction.h"

namespace Parvo::Statistics {

class Histogram;

// 1 / (max − min) strictly inside (min, max), 0 elsewhere.
class UniformFunction final : public IFunction {
public:
    // The interval centred on the average whose width √(12 variance) gives that variance.
    UniformFunction(double average, double variance);
    // From the smallest to the largest bin centre.
    explicit UniformFunction(const Histogram& histogram);

    double Evaluate(double x) const override;
    double NonZeroHintX() const override { return 0.5 * (min + max); }
    bool DomainPositive() const override { return false; }

    double Min() const { return min; }
    double Max() const { return max; }

private:
    void LogRange() const;

    double min = 0.0;
    double max = 1.0;
};

}  // namespace Parvo::Statistics
