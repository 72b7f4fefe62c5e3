#pragma once

namespace Parvo::Statistics {

// A function of one variable, usually a probability density.
class IFunction {
public:
    virtual ~IFunction() = default;

    virtual double Evaluate(double x) const = 0;
    // A point where the function is clearly non-zero: domain estimation starts there.
    virtual double NonZeroHintX() const = 0;
    // The function lives on x > 0; domain estimation never goes below zero.
    virtual bool DomainPositive() const = 0;
};

}  // namespace Parvo::Statistics
