/*
 * Plays vibrations as gamepad rumble at the configured strength and reports each refusal as a
 * std::runtime_error.
 */
#include "engine/sdk/LocalVibrationPlugin.h"

#include <stdexcept>
#include <string>

#include "engine/platform/GamepadRumble.h"
#include "engine/sdk/SdkConfig.h"

namespace Engine::Sdk {

LocalVibrationPlugin::Settings LocalVibrationPlugin::LoadSettings() {
    const SdkConfig config = SdkConfig::Load("Vibration");
    Settings s;
    config.ReadFields(s);
    return s;
}

bool LocalVibrationPlugin::HasVibrator() { return settings.gamepadRumble && GamepadRumble::Available(); }

void LocalVibrationPlugin::Vibrate(int milliseconds) {
    // The forced failure is tested first, so it throws even when rumble is switched off or no
    // controller is connected.
    if (settings.failing) throw std::runtime_error("vibration refused (Sdk/Vibration.json: failing)");
    if (!settings.gamepadRumble) throw std::runtime_error("no vibrator (gamepad rumble is off)");
    std::string error;
    if (!GamepadRumble::Rumble(settings.strength, milliseconds, error)) throw std::runtime_error(error);
}

}  // namespace Engine::Sdk
