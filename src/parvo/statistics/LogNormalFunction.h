#pragma once

#include "parvo/statistics/IFunction.h"

namespace Parvo::Statistics {

class Histogram;

// The density of x when ln x is normal with mean mu and standard deviation sigma.
class LogNormalFunction final : public IFunction {
public:
    // From the mean and variance of x itself.
    LogNormalFunction(double average, double variance);
    // From the count-weighted mean and variance of ln(binCenter); bins at or below zero have no
    // logarithm and are left out.
    explicit LogNormalFunction(const Histogram& histogram);

    double Evaluate(double x) const override;
    double NonZeroHintX() const override { return hintX; }
    bool DomainPositive() const override { return true; }

    double Mu() const { return mu; }
    double Sigma() const { return sigma; }

    // mu and sigma of ln x for x with this mean and variance.
    static void ParametersFromMoments(double average, double variance, double& mu, double& sigma);

private:
    double mu = 0.0;
    double sigma = 1.0;
    double hintX = 1.0;
};

}  // namespace Parvo::Statistics
