#pragma once
// Our vibration plug-in stand-in: a rumble-capable game controller is the vibrator; without one
// there is none. Settings (assets/Sdk/Vibration.json or the data folder's Sdk/Vibration.json) set the
// strength and the default length, switch the controller off, or make every vibration fail.

#include "engine/sdk/VibrationPlugin.h"

namespace Engine::Sdk {

class LocalVibrationPlugin final : public VibrationPlugin {
public:
    struct Settings {
        bool gamepadRumble = true;      // use a connected controller's rumble
        float strength = 0.8f;          // 0 … 1
        int defaultMilliseconds = 400;  // length of the default vibration
        bool failing = false;           // every vibration fails (to try the error path)

        template <class Archive>
        void Fields(Archive& ar) {
            ar("gamepadRumble", gamepadRumble);
            ar("strength", strength);
            ar("defaultMilliseconds", defaultMilliseconds);
            ar("failing", failing);
        }
    };

    static Settings LoadSettings();
    explicit LocalVibrationPlugin(Settings settings) : settings(settings) {}
    LocalVibrationPlugin() : LocalVibrationPlugin(LoadSettings()) {}

    bool HasVibrator() override;
    void Vibrate(int milliseconds) override;
    void VibrateDefault() override { Vibrate(settings.defaultMilliseconds); }

private:
    Settings settings;
};

}  // namespace Engine::Sdk
