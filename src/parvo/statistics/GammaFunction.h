#pragma once

#include "parvo/statistics/IFunction.h"
#include "parvo/statistics/Integration.h"

namespace Parvo::Statistics {

class Histogram;

// The gamma density with shape k and scale theta; Γ(k) comes from the toolkit's own integration.
class GammaFunction final : public IFunction {
public:
    // theta = variance / average, k = average / theta.
    GammaFunction(double average, double variance, const Integration::Settings& settings = {});
    GammaFunction(const Histogram& histogram, const Integration::Settings& settings = {});

    double Evaluate(double x) const override;
    double NonZeroHintX() const override { return k * theta; }
    bool DomainPositive() const override { return true; }

    double K() const { return k; }
    double Theta() const { return theta; }

private:
    double k = 1.0;
    double theta = 1.0;
    double normalization = 1.0;
};

}  // namespace Parvo::Statistics
