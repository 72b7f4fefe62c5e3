#pragma once
// Scalar PID controller: error = goal − current.

#include "parvo/PidLoop.h"

namespace Parvo {

class PidController1 : public PidLoop<float> {
public:
    explicit PidController1(PidSettingsPtr settings) : PidLoop(std::move(settings)) {}

    // x the measured value, r the goal; returns the control output.
    float Update(float x, float r, float deltaTime) { return Step(r - x, deltaTime).Output(); }
};

}  // namespace Parvo
