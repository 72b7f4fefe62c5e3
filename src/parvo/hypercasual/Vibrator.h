#pragma once
// Device vibration for the framework: weak and strong pulses through the vibration plug-in, at most
// one every 0.125 s. Failures are logged and handed to OnError; the game goes on.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace Engine::Sdk {
class VibrationPlugin;
}

namespace Parvo::HyperCasual {

class Vibrator {
public:
    static constexpr double minInterval = 0.125;  // seconds between two vibrations

    // The shared instance, created on first use with the local plug-in.
    static Vibrator& Instance();
    // Replaces the shared instance (tests, tools); null makes the next Instance() create one.
    static void SetInstance(std::unique_ptr<Vibrator> vibrator);

    explicit Vibrator(std::shared_ptr<Engine::Sdk::VibrationPlugin> plugin);

    // The device has a vibrator (asked once, at creation).
    bool Enabled() const { return enabled; }
    bool IosOldVibratorReplacementEnabled() const { return false; }
    bool IosHasOldVibrator() const { return false; }

    int AndroidWeakDuration = 16;     // milliseconds
    int AndroidStrongDuration = 125;  // milliseconds
    std::function<void(const std::exception&)> OnError;

    void VibrateWeak();
    void VibrateStrong();
    void VibrateDefault();
    // The engine's own vibration, when the device supports it.
    void VibrateEngineApi();

private:
    // Lets a vibration through when the last one is at least minInterval ago, and records it.
    bool PassInterval();
    void Run(const std::function<void()>& vibrate);

    std::shared_ptr<Engine::Sdk::VibrationPlugin> plugin;
    bool enabled = false;
    std::optional<std::int64_t> lastFireTime;  // wall-clock ticks; none: never
};

}  // namespace Parvo::HyperCasual
