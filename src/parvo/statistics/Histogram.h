#pragma once

#include <vector>

namespace Parvo::Statistics {

struct HistogramEntry {
    double binCenter = 0.0;
    int count = 0;
};

// Counts per bin. An empty histogram has no mean: its averages are NaN.
class Histogram {
public:
    // Counts of zero or less are ignored.
    void Add(double binCenter, int count);

    double CalcAverage() const;
    void CalcAverageAndVariance(double& average, double& variance) const;
    // Smallest and largest bin centre.
    void CalcMinMax(double& min, double& max) const;
    double TotalCount() const;

    const std::vector<HistogramEntry>& Entries() const { return entries; }

private:
    std::vector<HistogramEntry> entries;
};

}  // namespace Parvo::Statistics
