#pragma once
// Gains of a PID controller. Controllers hold the record through a shared pointer, so several
// controllers can share one record and see an edit from their next update on.

#include <memory>

namespace Parvo {

class PidSettings {
public:
    float kp = 0.0f;  // proportional gain
    float ki = 0.0f;  // integral gain
    float kd = 0.0f;  // derivative gain

    PidSettings() = default;
    PidSettings(float kp, float ki, float kd) : kp(kp), ki(ki), kd(kd) {}

    template <class Archive> void Fields(Archive& ar) {
        ar("kp", kp);
        ar("ki", ki);
        ar("kd", kd);
    }
};

using PidSettingsPtr = std::shared_ptr<const PidSettings>;

}  // namespace Parvo
