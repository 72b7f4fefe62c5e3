#pragma once
// The display the window is on. Its refresh rate is a ratio of two integers, as displays report
// it; the window sets it, and while it is unknown (headless, Xvfb) it reads 60/1.

namespace Engine {

struct RefreshRate {
    unsigned numerator = 60;
    unsigned denominator = 1;
    // Hz; not finite for a zero denominator.
    double Value() const { return static_cast<double>(numerator) / denominator; }
};

class Display {
public:
    static RefreshRate CurrentRefreshRate();
    // A rate with a zero numerator (unknown) reads 60/1 again.
    static void SetRefreshRate(RefreshRate rate);
    static void Reset();
};

}  // namespace Engine
