/*
 * Finds a controller that can rumble and keeps it open in one static state shared by all calls.
 * Available and Rumble both go through Controller, which starts SDL's controller support on demand
 * and searches again when the kept controller is gone. Shutdown returns the state to its
 * beginning, so a later call starts over.
 */
#include "engine/platform/GamepadRumble.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace Engine {
namespace {

struct RumbleState {
    bool initialised = false;
    // Set when SDL's controller support cannot start; later calls then give up at once, without
    // retrying or logging again, until Shutdown.
    bool failed = false;
    SDL_GameController* controller = nullptr;
};

RumbleState& State() {
    static RumbleState state;
    return state;
}

SDL_GameController* Controller() {
    RumbleState& s = State();
    if (s.failed) return nullptr;
    if (!s.initialised) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Info(std::string("GamepadRumble: no controller support (") + SDL_GetError() + "); no vibrator");
            s.failed = true;
            return nullptr;
        }
        s.initialised = true;
    }
    if (s.controller && SDL_GameControllerGetAttached(s.controller)) return s.controller;
    // The kept controller was unplugged: its handle still has to be closed before another takes
    // its place.
    if (s.controller) SDL_GameControllerClose(s.controller);
    s.controller = nullptr;
    SDL_GameControllerUpdate();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        if (SDL_GameControllerHasRumble(c)) {
            s.controller = c;
            Log::Info(std::string("GamepadRumble: vibrating through ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "a controller"));
            break;
        }
        // A controller without rumble is closed again, so just the chosen one stays open.
        SDL_GameControllerClose(c);
    }
    return s.controller;
}

}  // namespace

bool GamepadRumble::Available() { return Controller() != nullptr; }

bool GamepadRumble::Rumble(float strength, int milliseconds, std::string& error) {
    SDL_GameController* c = Controller();
    if (!c) {
        error = "no rumble-capable controller";
        return false;
    }
    // Clamped before the cast so the level fits 16 bits: 0.5 gives 32767, and 1 or more gives
    // 65535. A negative duration becomes 0 below, as it would wrap to a huge unsigned value.
    const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    if (SDL_GameControllerRumble(c, level, level, static_cast<Uint32>(std::max(milliseconds, 0))) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

void GamepadRumble::Shutdown() {
    RumbleState& s = State();
    // The controller is closed while its subsystem is still running.
    if (s.controller) SDL_GameControllerClose(s.controller);
    if (s.initialised) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s = RumbleState{};
}

}  // namespace Engine
