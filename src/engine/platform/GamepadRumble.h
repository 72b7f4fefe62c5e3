#pragma once
// Vibration on a desktop: the rumble motors of the first game controller that has them (SDL2).
// Without such a controller there is no vibrator.

#include <string>

namespace Engine {

class GamepadRumble {
public:
    // True when a rumble-capable controller is connected (opened on first use).
    static bool Available();
    // Runs both motors at `strength` (0 … 1) for `milliseconds`; false with the reason in `error`.
    static bool Rumble(float strength, int milliseconds, std::string& error);
    // Closes the controller and SDL's controller support.
    static void Shutdown();
};

}  // namespace Engine
