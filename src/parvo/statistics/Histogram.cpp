/*
 * Keeps counted bins in the order they were added and computes weighted statistics from them on
 * request, treating each sample as lying at its bin centre. Bins are not merged: the same centre
 * added twice leaves two entries, which weigh as much as one with both counts.
 */
#include "parvo/statistics/Histogram.h"

#include <cmath>
#include <limits>

namespace Parvo::Statistics {

void Histogram::Add(double binCenter, int count) {
    if (count <= 0) return;
    entries.push_back({binCenter, count});
}

double Histogram::TotalCount() const {
    double total = 0.0;
    for (const HistogramEntry& e : entries) total += e.count;
    return total;
}

double Histogram::CalcAverage() const {
    double sum = 0.0;
    for (const HistogramEntry& e : entries) sum += e.count * e.binCenter;
    return sum / TotalCount();
}

// The sum is divided by the full count, not count − 1: centres 1 and 3 with one sample each give
// average 2 and variance 1.
void Histogram::CalcAverageAndVariance(double& average, double& variance) const {
    average = CalcAverage();
    double sum = 0.0;
    for (const HistogramEntry& e : entries) {
        const double d = e.binCenter - average;
        sum += e.count * d * d;
    }
    variance = sum / TotalCount();
}

void Histogram::CalcMinMax(double& min, double& max) const {
    min = std::numeric_limits<double>::quiet_NaN();
    max = min;
    for (const HistogramEntry& e : entries) {
        // Comparisons with NaN are false, so the negated tests let the first entry set both ends;
        // with no entries both stay NaN.
        if (!(e.binCenter >= min)) min = e.binCenter;
        if (!(e.binCenter <= max)) max = e.binCenter;
    }
}

}  // namespace Parvo::Statistics
