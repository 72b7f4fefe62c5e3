#pragma once

#include "parvo/statistics/IFunction.h"

namespace Parvo::Statistics {

class Histogram;

// The normal density with mean mu and standard deviation sigma.
class NormalFunction final : public IFunction {
public:
    NormalFunction(double average, double variance);
    // The histogram's count-weighted mean and variance.
    explicit NormalFunction(const Histogram& histogram);

    double Evaluate(double x) const override;
    double NonZeroHintX() const override { return mu; }
    bool DomainPositive() const override { return false; }

    double Mu() const { return mu; }
    double Sigma() const { return sigma; }

    // √(2π)
    static constexpr double SqrtTwoPi = 2.5066282746310002;

private:
    double mu = 0.0;
    double sigma = 1.0;
};

}  // namespace Parvo::Statistics
