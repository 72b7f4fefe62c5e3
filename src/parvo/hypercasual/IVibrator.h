#pragma once
// Vibration as the game sees it: the device's vibrator behind the player's switch.

namespace Parvo::HyperCasual {

class IVibrator {
public:
    virtual ~IVibrator() = default;
    virtual bool HasVibrator() const = 0;
    virtual bool VibrationEnabled() const = 0;
    // Stored (and saved) only when it changes.
    virtual void SetEnableVibration(bool enabled) = 0;
    virtual void VibrateWeak() = 0;
    virtual void VibrateStrong() = 0;
};

}  // namespace Parvo::HyperCasual
