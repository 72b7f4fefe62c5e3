#pragma once
// The pitch, yaw and roll controllers: each turns the natural frame about one of its axes so that
// a chosen axis of the body meets a goal direction (pitch and yaw: forward +z; roll: up +y).

#include "parvo/PidControllerRotationBase.h"

namespace Parvo {

enum class PidAxis { Pitch, Yaw, Roll };

template <PidAxis Kind>
class PidControllerAxis final : public PidControllerRotationBase {
public:
    PidControllerAxis(PidSettingsPtr settings, const Engine::Quaternion& localToNatural)
        : PidControllerRotationBase(std::move(settings), localToNatural) {}
    explicit PidControllerAxis(PidSettingsPtr settings)
        : PidControllerAxis(std::move(settings), Engine::Math::Identity()) {}

    // Steers toward the goal rotation's forward (pitch, yaw) or up (roll) axis.
    Engine::Vector3 Update(const Engine::Quaternion& x, const Engine::Quaternion& r, float deltaTime) override {
        return UpdateAxis(AxisOf(Kind), x, r * AxisOf(Kind).goalAxis, deltaTime);
    }
    // Steers the current rotation q toward a world direction (forward for pitch and yaw, up for roll).
    Engine::Vector3 Update(const Engine::Quaternion& q, const Engine::Vector3& directionWorld, float deltaTime) {
        return UpdateAxis(AxisOf(Kind), q, directionWorld, deltaTime);
    }
};

using PidControllerPitch = PidControllerAxis<PidAxis::Pitch>;
using PidControllerYaw = PidControllerAxis<PidAxis::Yaw>;
using PidControllerRoll = PidControllerAxis<PidAxis::Roll>;

}  // namespace Parvo
