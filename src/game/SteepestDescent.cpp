/*
 * Estimates the slope of an error function at a point and tries one move against it.
 */
#include "game/SteepestDescent.h"

bool SteepestDescent3::Step(Engine::Vector3& newParameters, float& newAlpha, float& newError,
                            const ErrorFunction& errorFunction, const Engine::Vector3& parameters, float alpha,
                            float alphaScale, const Engine::Vector3& paramDelta) {
    const float e0 = errorFunction(parameters);
    Engine::Vector3 gradient{0.0f};
    for (int axis = 0; axis < 3; ++axis) {
        Engine::Vector3 probe = parameters;
        probe[axis] += paramDelta[axis];
        // Each paramDelta component must be non-zero, since it divides here.
        gradient[axis] = (errorFunction(probe) - e0) / paramDelta[axis];
    }
    const Engine::Vector3 candidate = parameters - alpha * gradient;
    const float e1 = errorFunction(candidate);
    // An equal or NaN error also counts as failure: alpha 0.5 with scale 2 then becomes 0.25.
    if (e1 < e0) {
        newParameters = candidate;
        newAlpha = alpha * alphaScale;
        newError = e1;
        return true;
    }
    newParameters = parameters;
    newAlpha = alpha / alphaScale;
    newError = e0;
    return false;
}
