#pragma once

#include <functional>
#include <utility>

#include "parvo/statistics/IFunction.h"

namespace Parvo::Statistics {

// Any callable as an IFunction, for integrands that are not densities of their own.
class LambdaFunction final : public IFunction {
public:
    LambdaFunction(std::function<double(double)> func, double nonZeroHintX, bool domainPositive)
        : func(std::move(func)), hintX(nonZeroHintX), positive(domainPositive) {}

    double Evaluate(double x) const override { return func(x); }
    double NonZeroHintX() const override { return hintX; }
    bool DomainPositive() const override { return positive; }

private:
    std::function<double(double)> func;
    double hintX;
    bool positive;
};

}  // namespace Parvo::Statistics
