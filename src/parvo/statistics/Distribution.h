#pragma once
// A density made samplable: its cumulative table, normalised, is inverted by bisection and linear
// interpolation.

#include <memory>
#include <vector>

#include "parvo/statistics/IDistribution.h"
#include "parvo/statistics/IFunction.h"
#include "parvo/statistics/Integration.h"

namespace Parvo::Statistics {

class Distribution final : public IFunction, public IDistribution {
public:
    Distribution(std::shared_ptr<const IFunction> func, int domainEstimateIteration, double epsilon,
                 int minIntegrationIteration, int maxIntegrationIteration);
    Distribution(std::shared_ptr<const IFunction> func, const Integration::Settings& settings);

    double Sample(Rand64& random) const override;
    // The x at which the normalised cumulative table reaches y: RangeMin below the first entry,
    // RangeMax from the last one on, linear in between.
    double InvFunc(double y) const;
    // Index of the last table entry whose cdf ≤ y, or −1 when there is none.
    int FindFirstGreaterEqual(double y) const;

    double Evaluate(double x) const override { return func->Evaluate(x); }
    double NonZeroHintX() const override { return func->NonZeroHintX(); }
    bool DomainPositive() const override { return func->DomainPositive(); }

    double RangeMin() const { return rangeMin; }
    double RangeMax() const { return rangeMax; }
    double Total() const { return total; }
    const std::vector<CdfEntry>& Table() const { return table; }

private:
    std::shared_ptr<const IFunction> func;
    std::vector<CdfEntry> table;
    double rangeMin = 0.0;
    double rangeMax = 0.0;
    double total = 0.0;
};

}  // namespace Parvo::Statistics
