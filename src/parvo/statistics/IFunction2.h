#pragma once

namespace Parvo::Statistics {

// A function of two variables, the objective of GradientDescent.
class IFunction2 {
public:
    virtual ~IFunction2() = default;

    virtual double Evaluate(double x0, double x1) const = 0;

    // Forward differences with step epsilon.
    virtual void PartialDifferentiate(double& dx0, double& dx1, double x0, double x1, double epsilon) const {
        const double y = Evaluate(x0, x1);
        dx0 = (Evaluate(x0 + epsilon, x1) - y) / epsilon;
        dx1 = (Evaluate(x0, x1 + epsilon) - y) / epsilon;
    }
};

}  // namespace Parvo::Statistics
