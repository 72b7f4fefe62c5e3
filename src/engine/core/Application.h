#pragma once
// The frame loop, the same for the window and for headless runs:
//   1. platform events and the event system (pointer press / release),
//   2. physics steps while the accumulated frame time covers the fixed step,
//   3. frame steps, then routines,
//   4. end-of-frame frees, then rendering (skipped headless).

#include <functional>
#include <memory>

#include "engine/core/Time.h"

namespace Engine {

class Application {
public:
    // Platform and renderer plug in here; both may stay empty (headless, tests).
    static void SetEventPump(std::function<void()> pump);
    static void SetRenderer(std::function<void()> render);
    static void SetClock(std::unique_ptr<Clock> clock);
    // Other per-frame work of the engine (resource requests, audio), run before the physics steps.
    static int AddFrameService(std::function<void()> service);
    static void RemoveFrameService(int id);

    // ≤ 0 means the platform default (no cap).
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    static void RunFrame();
    // Runs frames until Quit is called (or `maxFrames` frames, when positive).
    static void Run(long maxFrames = 0);
    static void Quit();
    static bool QuitRequested();

    // Forgets the plug-ins and the clock and resets time (tests).
    static void Reset();
};

}  // namespace Engine
