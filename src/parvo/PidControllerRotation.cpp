/*
 * Turns the rotation left between pose and goal into a control output. Update forms the difference
 * quaternion, Log reduces it to a rotation vector, and Step runs the PID law on that, advancing
 * the integral and previous error in state. Each Update therefore counts as one time step.
 */
#include "parvo/PidControllerRotation.h"

#include <cmath>

#include "engine/core/Log.h"
#include "parvo/PidDebug.h"

namespace Parvo {

using Engine::Quaternion;
using Engine::Vector3;

Vector3 PidControllerRotation::Log(const Quaternion& q) {
    const Vector3 v(q.x, q.y, q.z);
    const float s = glm::dot(v, v);
    Vector3 result(0.0f);
    float angle = 0.0f;
    // A zero vector part means no turn, for w = 1 and w = −1 alike, and would divide by zero
    // below.
    if (s != 0.0f) {
        // atan2 keeps small angles that acos(w) loses to w rounding to 1 (below about 0.5 mrad),
        // and needs no unit quaternion.
        angle = 2.0f * std::atan2(std::sqrt(s), q.w);
        // q and −q are the same rotation, so 270° becomes −90°, the shorter way; π itself becomes
        // −π.
        if (angle >= Engine::Math::Pi) angle -= 2.0f * Engine::Math::Pi;
        result = v * (angle / std::sqrt(s));
    }
    if (PidDebug::Enabled()) {
        Engine::Log::Warning("Log: " + PidDebug::Text(angle) + " " + PidDebug::Text(s) + " " + PidDebug::Text(result) +
                             " " + PidDebug::Text(q));
    }
    return result;
}

Vector3 PidControllerRotation::Update(const Quaternion& x, const Quaternion& r, float deltaTime, float updateRatio) {
    // For unit x, dq * x equals r * localToNatural, so the error lies in world axes.
    const Quaternion dq = r * localToNatural * glm::conjugate(x);
    const Vector3 e = Log(dq) * updateRatio;
    // Step overwrites prevE; the log line needs the old value.
    const Vector3 before = state.prevE;
    const Terms terms = Step(e, deltaTime);
    const Vector3 output = terms.Output();

    if (PidDebug::Enabled()) {
        using Engine::Math::Forward;
        using Engine::Math::Up;
        Engine::Log::Warning("T:" + PidDebug::Text(output) + " E:" + PidDebug::Text(before) + " -> " +
                             PidDebug::Text(e) + "\n\tKP=" + PidDebug::Text(terms.p) + "\tKI=" + PidDebug::Text(terms.i) +
                             "\tKD=" + PidDebug::Text(terms.d) + "\n\tX=" + PidDebug::Text(x, 4) +
                             "\tR=" + PidDebug::Text(r, 4) + "\tDQ=" + PidDebug::Text(dq, 4) +
                             "\tES=" + PidDebug::Text(state.eSum, 4) + "\n\t\tF=" + PidDebug::Text(Forward(x)) +
                             "\tGF=" + PidDebug::Text(Forward(r)) + "\n\t\tU=" + PidDebug::Text(Up(x)) +
                             "\tGU=" + PidDebug::Text(Up(r)) + "\n");
    }
    return output;
}

}  // namespace Parvo
