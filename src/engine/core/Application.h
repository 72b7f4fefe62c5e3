#pragma once
// The frame loop, the same for the window and for headless runs: one ordered list of named
// phases (FramePhase.h), each a list of named entries run in the order they were added. The
// engine's own work (resource requests, the components' physics-step and frame hooks, routines,
// frees) is a set of entries like any other; the window, the renderer, the UI and the audio add
// theirs to the phase they belong to.
//
//   Application::Add(FramePhase::Render, "renderer", [] { renderer.Draw(); });

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FramePhase.h"
#include "engine/core/Time.h"

namespace Engine {

class Application {
public:
    // Adds work to a phase, after the entries already there; the id removes it again. An entry
    // added or removed while a phase runs takes effect from the next run of that phase.
    static int Add(FramePhase phase, std::string name, std::function<void()> work);
    // An entry that belongs to an engine layer (audio sync, a renderer): it outlives Reset.
    static int AddEngineService(FramePhase phase, std::string name, std::function<void()> work);
    static void Remove(int id);
    // "Phase/name" for every entry, in the order a frame runs them (tests, diagnostics).
    static std::vector<std::string> FrameOrder();

    static void SetClock(std::unique_ptr<Clock> clock);
    // The application was paused (its window lost the focus) since the frame began: that time
    // does not count, so the next frame is as long as the time from now, not the pause.
    static void SkipPausedTime();

    // ≤ 0 means the platform default (no cap).
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    static void RunFrame();
    // Runs frames until Quit is called (or `maxFrames` frames, when positive).
    static void Run(long maxFrames = 0);
    static void Quit();
    static bool QuitRequested();

    // Forgets the entries added with Add and the clock, and resets time; engine services stay.
    static void Reset();
};

}  // namespace Engine
