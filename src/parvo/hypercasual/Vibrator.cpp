/*
 * Sends vibration requests to a plug-in or to gamepad rumble, with one shared limit on how often
 * they may fire. Each public vibrate method wraps its device call in a function and hands it to
 * Run, which asks PassInterval first and catches what the call throws. The time of the last
 * accepted request is kept per object, so a weak pulse can hold back a strong one that follows too
 * soon.
 */
#include "parvo/hypercasual/Vibrator.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/GamepadRumble.h"
#include "engine/platform/WallClock.h"
#include "engine/sdk/LocalVibrationPlugin.h"

namespace Parvo::HyperCasual {
namespace {

std::unique_ptr<Vibrator>& Shared() {
    static std::unique_ptr<Vibrator> instance;
    return instance;
}

constexpr int engineVibrationMilliseconds = 400;

}  // namespace

Vibrator& Vibrator::Instance() {
    if (!Shared()) Shared() = std::make_unique<Vibrator>(std::make_shared<Engine::Sdk::LocalVibrationPlugin>());
    return *Shared();
}

// The previous instance is destroyed here, so references obtained earlier from Instance() must not
// be used afterwards.
void Vibrator::SetInstance(std::unique_ptr<Vibrator> vibrator) { Shared() = std::move(vibrator); }

Vibrator::Vibrator(std::shared_ptr<Engine::Sdk::VibrationPlugin> plugin) : plugin(std::move(plugin)) {
    enabled = this->plugin && this->plugin->HasVibrator();
}

bool Vibrator::PassInterval() {
    const std::int64_t now = Engine::WallClock::UtcNowTicks();
    const auto interval = static_cast<std::int64_t>(minInterval * Engine::WallClock::TicksPerSecond);
    // Refused requests leave the stored time alone. With calls every 0.05 s, those at 0, 0.15 and
    // 0.30 s pass.
    if (lastFireTime && now - *lastFireTime < interval) return false;
    lastFireTime = now;
    return true;
}

void Vibrator::Run(const std::function<void()>& vibrate) {
    if (!PassInterval()) return;
    try {
        vibrate();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Vibrator: ") + e.what());
        if (OnError) OnError(e);
    }
}

void Vibrator::VibrateWeak() {
    Run([this] { if (plugin) plugin->Vibrate(AndroidWeakDuration); });
}

void Vibrator::VibrateStrong() {
    Run([this] { if (plugin) plugin->Vibrate(AndroidStrongDuration); });
}

void Vibrator::VibrateDefault() {
    Run([this] { if (plugin) plugin->VibrateDefault(); });
}

void Vibrator::VibrateEngineApi() {
    Run([] {
        if (!Engine::GamepadRumble::Available()) return;
        std::string error;
        // Thrown so that Run logs the failure and passes it to OnError, as it does for plug-in
        // exceptions.
        if (!Engine::GamepadRumble::Rumble(1.0f, engineVibrationMilliseconds, error)) throw std::runtime_error(error);
    });
}

}  // namespace Parvo::HyperCasual
