#pragma once
// One step of a steepest-descent search over a 3-vector, by forward differences: five evaluations
// of the error per step. The step size grows by alphaScale after a step that lowered the error and
// shrinks by it after one that did not, so repeated calls settle on a minimum without tuning.

#include <functional>

#include "engine/core/Math.h"

class SteepestDescent3 {
public:
    using ErrorFunction = std::function<float(const Engine::Vector3&)>;

    // True when the step lowered the error: newParameters is then the candidate. Otherwise
    // newParameters is `parameters` and newError its error.
    static bool Step(Engine::Vector3& newParameters, float& newAlpha, float& newError,
                     const ErrorFunction& errorFunction, const Engine::Vector3& parameters, float alpha,
                     float alphaScale, const Engine::Vector3& paramDelta);
};
