#pragma once

#include <iosfwd>

#include "parvo/statistics/IFunction.h"
#include "parvo/statistics/IFunction2.h"
#include "parvo/statistics/Integration.h"

namespace Parvo::Statistics {

class Histogram;

// c e^(−(a x)^b) on x ≥ 0: the exponential for b = 1, a half-normal for b = 2.
class ModifiedExponentialFunction final : public IFunction {
public:
    // How a fit searches for a and b.
    struct FitSettings {
        int maxOuterIteration = 64;  // descent rounds
        int maxInnerIteration = 12;  // step halvings per round
        double speed = 1.0;          // longest step along the gradient
        double epsilon = 1e-6;       // difference step of the gradient
        Integration::Settings integration{64, 1e-10, 4, 24};
    };

    // Distance of the normalised density's mean and variance from the wanted ones.
    class ErrorFunc final : public IFunction2 {
    public:
        ErrorFunc(double average, double variance, const Integration::Settings& settings)
            : average(average), variance(variance), settings(settings) {}
        double Evaluate(double a, double b) const override;

    private:
        double average;
        double variance;
        Integration::Settings settings;
    };

    // Negative log-likelihood of a histogram under the normalised density.
    class LikelihoodFunc final : public IFunction2 {
    public:
        LikelihoodFunc(const Histogram& histogram, const Integration::Settings& settings)
            : histogram(histogram), settings(settings) {}
        double Evaluate(double a, double b) const override;

    private:
        const Histogram& histogram;
        Integration::Settings settings;
    };

    ModifiedExponentialFunction(double a, double b, double c) : a(a), b(b), c(c) {}

    // The normalised density with these a and b.
    static ModifiedExponentialFunction FromParameters(double a, double b, const Integration::Settings& settings = {});
    // Maximum-likelihood a and b for the histogram, starting from the exponential of its mean.
    // The likelihood and its gradient grow with the number of samples: pass a speed divided by
    // the histogram's total count.
    static ModifiedExponentialFunction FromHistogram(const Histogram& histogram, const FitSettings& settings);
    // a and b whose normalised density has this mean and variance.
    static ModifiedExponentialFunction CalcParameters(double average, double variance,
                                                      const FitSettings& settings);

    // Makes the density integrate to 1 over its estimated domain.
    void Normalize(const Integration::Settings& settings = {});

    double Evaluate(double x) const override;
    double NonZeroHintX() const override { return 0.0; }
    bool DomainPositive() const override { return true; }

    // CSV "a,b,error": the error function for this mean and variance on a steps × steps grid.
    static void PlotError(std::ostream& out, double average, double variance, double aMin, double aMax, double bMin,
                          double bMax, int steps, const Integration::Settings& settings = {});

    double A() const { return a; }
    double B() const { return b; }
    double C() const { return c; }

private:
    double a;
    double b;
    double c;
};

}  // namespace Parvo::Statistics
