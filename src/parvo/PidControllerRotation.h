#pragma once
// Full rotation controller: the error is the rotation vector (axis × angle, world space) that turns
// the current rotation into the goal, taken the shorter way round.

#include "engine/core/Math.h"
#include "parvo/PidLoop.h"

namespace Parvo {

class PidControllerRotation final : public PidLoop<Engine::Vector3> {
public:
    PidControllerRotation(PidSettingsPtr settings, const Engine::Quaternion& localToNatural)
        : PidLoop(std::move(settings)), localToNatural(localToNatural) {}
    explicit PidControllerRotation(PidSettingsPtr settings)
        : PidControllerRotation(std::move(settings), Engine::Math::Identity()) {}

    // x the current rotation, r the goal. `updateRatio` scales the error before the law (and so
    // what enters the integral and the derivative). Returns an angular control output in world space.
    Engine::Vector3 Update(const Engine::Quaternion& x, const Engine::Quaternion& r, float deltaTime,
                           float updateRatio);

    // Rotation vector of q: axis × angle in radians, angle in [−π, π).
    static Engine::Vector3 Log(const Engine::Quaternion& q);

    const Engine::Quaternion& LocalToNatural() const { return localToNatural; }

private:
    Engine::Quaternion localToNatural;
};

}  // namespace Parvo
