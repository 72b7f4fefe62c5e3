#pragma once
// What every fuzz target does once: the engine's components registered (templates read their
// fields), the log kept off the terminal (the inputs are broken on purpose; only a crash, a
// trap or a sanitizer report is a finding).

#include "engine/EngineComponents.h"
#include "engine/core/Log.h"

inline bool FuzzSetup() {
    static const bool done = [] {
        Engine::Log::SetStderrEnabled(false);
        Engine::RegisterEngineComponents();
        return true;
    }();
    return done;
}
