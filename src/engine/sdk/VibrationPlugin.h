#pragma once
// The device vibration plug-in: whether there is a vibrator, and vibrations of a given length or
// the device's default one. Vibrate calls throw std::runtime_error when the device refuses.

namespace Engine::Sdk {

class VibrationPlugin {
public:
    virtual ~VibrationPlugin() = default;
    virtual bool HasVibrator() = 0;
    virtual void Vibrate(int milliseconds) = 0;
    virtual void VibrateDefault() = 0;
};

}  // namespace Engine::Sdk
