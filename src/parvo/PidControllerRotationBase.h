#pragma once
// Single-axis rotation controllers: each steers one axis of the body's natural frame toward a
// goal direction and returns a world-space torque about that axis.

#include "engine/core/Math.h"
#include "parvo/PidController1.h"

namespace Parvo {

enum class PidAxis;

class PidControllerRotationBase : public PidController1 {
public:
    PidControllerRotationBase(PidSettingsPtr settings, const Engine::Quaternion& localToNatural)
        : PidController1(std::move(settings)), localToNatural(localToNatural) {}

    // x the current rotation, r the goal rotation; returns a world-space torque.
    virtual Engine::Vector3 Update(const Engine::Quaternion& x, const Engine::Quaternion& r, float deltaTime) = 0;

    // Wraps once by a full turn into [−π, π]; values beyond one turn stay outside.
    static float NormalizeRadian(float x);

    const Engine::Quaternion& LocalToNatural() const { return localToNatural; }

protected:
    // How one axis reads its angle from the goal direction g in the natural frame:
    // angle = atan2(sign · g[across], g[along]), lever = |(g[across], g[along])|.
    struct Axis {
        const char* label;      // diagnostics prefix, "Pitch"
        const char* goalLabel;  // " GZ=" or " GY="
        int index;              // the controlled axis: 0 x, 1 y, 2 z
        int across;
        float sign;
        int along;
        bool renormalize;       // normalise g once more in the natural frame
        Engine::Vector3 goalAxis;  // the local axis the goal rotation is read from
    };

    // The direction form: runs the scalar law with current 0 and goal lever × angle.
    Engine::Vector3 UpdateAxis(const Axis& axis, const Engine::Quaternion& q, const Engine::Vector3& directionWorld,
                               float deltaTime);
    static const Axis& AxisOf(PidAxis kind);

    Engine::Quaternion localToNatural;
};

}  // namespace Parvo
