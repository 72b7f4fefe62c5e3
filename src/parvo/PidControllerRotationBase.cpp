/*
 * Steers one axis at a time by carrying the goal direction into the natural frame and reading it
 * there as an angle about that axis. AxisOf picks the components and sign, so UpdateAxis serves
 * pitch, yaw and roll alike. The angle becomes a scalar error for the PID law, whose output
 * returns as a world-space torque.
 */
#include "parvo/PidControllerRotationBase.h"

#include <cmath>

#include "engine/core/Log.h"
#include "parvo/PidControllerAxis.h"
#include "parvo/PidDebug.h"

namespace Parvo {

using Engine::Quaternion;
using Engine::Vector3;

float PidControllerRotationBase::NormalizeRadian(float x) {
    constexpr float twoPi = 2.0f * Engine::Math::Pi;
    // Both ends stay as they are; 3.5 becomes about −2.78.
    if (x < -Engine::Math::Pi) return x + twoPi;
    if (x > Engine::Math::Pi) return x - twoPi;
    return x;
}

// The signs follow a positive turn: about x it carries +z toward −y, about y +z toward +x, about z
// +y toward −x.
const PidControllerRotationBase::Axis& PidControllerRotationBase::AxisOf(PidAxis kind) {
    // pitch: atan2(−g.y, g.z); yaw: atan2(g.x, g.z) on g as it comes; roll: atan2(−g.x, g.y).
    static const Axis pitch{"Pitch", " GZ=", 0, 1, -1.0f, 2, true, Vector3(0, 0, 1)};
    static const Axis yaw{"Yaw", " GZ=", 1, 0, 1.0f, 2, false, Vector3(0, 0, 1)};
    static const Axis roll{"Roll", " GY=", 2, 0, -1.0f, 1, true, Vector3(0, 1, 0)};
    switch (kind) {
        case PidAxis::Pitch: return pitch;
        case PidAxis::Yaw: return yaw;
        case PidAxis::Roll: break;
    }
    return roll;
}

Vector3 PidControllerRotationBase::UpdateAxis(const Axis& axis, const Quaternion& q, const Vector3& directionWorld,
                                              float deltaTime) {
    const Vector3 direction = Engine::Math::Normalize(directionWorld);
    Vector3 g = (localToNatural * glm::conjugate(q)) * direction;
    if (axis.renormalize) g = Engine::Math::Normalize(g);

    const float u = axis.sign * g[axis.across];
    const float v = g[axis.along];
    const float angle = NormalizeRadian(std::atan2(u, v));
    // The angle loses meaning as the goal nears the controlled axis, so the lever fades the error
    // to zero there. Yaw with g = (0.3, 0.866, 0.4): angle 0.64, lever 0.5, error 0.32.
    const float lever = std::sqrt(g[axis.across] * g[axis.across] + v * v);

    // Qualified because the Update declared in this class hides the scalar one.
    const float out = PidController1::Update(0.0f, lever * angle, deltaTime);
    Vector3 torque(0.0f);
    torque[axis.index] = out;

    if (PidDebug::Enabled()) {
        Engine::Log::Warning(std::string(axis.label) + ": CZ=" + PidDebug::Text(Engine::Math::Forward(q)) +
                             " CY=" + PidDebug::Text(Engine::Math::Up(q)) + axis.goalLabel + PidDebug::Text(direction) +
                             " F=" + PidDebug::Text(out) + " M=" + PidDebug::Text(lever) +
                             " R=" + PidDebug::Text(angle) + " E=" + PidDebug::Text(state.prevE) +
                             " ES=" + PidDebug::Text(state.eSum));
    }
    // Undoes the mapping used for g: natural frame to body, then body to world.
    return (q * glm::conjugate(localToNatural)) * torque;
}

}  // namespace Parvo
