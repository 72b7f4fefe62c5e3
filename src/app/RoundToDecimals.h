#pragma once
// Numbers for the reports the commands print as JSON: the value rounded to `decimals` places and
// made the double nearest that decimal, so it prints as 6.233 and not 6.2330000000000005.

#include <cmath>

inline double RoundToDecimals(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Dividing the whole number by the power of ten rounds once, to the nearest double; a
    // multiplication by 0.001 would round a second time.
    return std::round(value * scale) / scale;
}
