/*
 * Runs the frame loop over one list of entries tagged with phases. RunFrame starts the frame's
 * time from the clock, then goes through the phases in the order of AllFramePhases; each phase
 * runs once, except PhysicsSteps, which repeats as often as the accumulated time covers the fixed
 * step. Entries, clock, accumulator and quit flag share one state object, built on first use with
 * the core entries already in it. Reset returns that state to its defaults but keeps the engine
 * services.
 */
#include "engine/core/Application.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "engine/core/Scenes.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

struct Entry {
    int id;
    FramePhase phase;
    std::string name;
    std::function<void()> work;
    // Decides whether Reset keeps the entry; the core entries have it set too.
    bool engineService;
};

struct AppState {
    std::vector<Entry> entries;  // grouped by phase only when run: each keeps its order of adding
    int nextId = 1;
    std::unique_ptr<Clock> clock = std::make_unique<VirtualClock>();
    int targetFrameRate = -1;
    // Scaled time not yet used up by physics steps; the remainder carries over to the next frame.
    double accumulator = 0.0;
    bool quit = false;
};

AppState& State() {
    static AppState state = [] {
        AppState s;
        // The core loop's own entries; they come first in their phases.
        const auto core = [&s](FramePhase phase, const char* name, std::function<void()> work) {
            // The eight core entries take ids 1 to 8, so the first entry added from outside gets
            // 9.
            s.entries.push_back(Entry{s.nextId++, phase, name, std::move(work), true});
        };
        core(FramePhase::Input, "log dispatch", [] { Log::DispatchQueued(); });
        core(FramePhase::Requests, "resource requests", [] { Resources::Update(); });
        core(FramePhase::Requests, "scene requests", [] { Scenes::Update(); });
        core(FramePhase::PhysicsSteps, "physics-step hooks", [] { World::CallPhysicsStep(); });
        core(FramePhase::FrameSteps, "frame-step hooks", [] { World::CallFrameStep(); });
        core(FramePhase::Routines, "routines", [] { Routines::ResumeAll(); });
        // A second dispatch in the frame, so that messages queued by the hooks and routines need
        // not wait for the next Input phase.
        core(FramePhase::Routines, "log dispatch", [] { Log::DispatchQueued(); });
        core(FramePhase::EndOfFrame, "frees", [] { World::FreeDestroyed(); });
        return s;
    }();
    return state;
}

int AddEntry(FramePhase phase, std::string name, std::function<void()> work, bool engineService) {
    AppState& s = State();
    const int id = s.nextId++;
    s.entries.push_back(Entry{id, phase, std::move(name), std::move(work), engineService});
    return id;
}

void RunPhase(FramePhase phase) {
    // A copy, so that entries may add or remove entries while they run.
    std::vector<std::function<void()>> due;
    // Copies the functions, not the entries. One removed during the pass still runs if its turn
    // has not come yet, so whatever it captures must stay alive until the pass ends.
    for (const Entry& e : State().entries)
        if (e.phase == phase) due.push_back(e.work);
    for (const auto& work : due) work();
}

}  // namespace

const char* FramePhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Input: return "Input";
        case FramePhase::Requests: return "Requests";
        case FramePhase::PhysicsSteps: return "PhysicsSteps";
        case FramePhase::FrameSteps: return "FrameSteps";
        case FramePhase::Routines: return "Routines";
        case FramePhase::LateServices: return "LateServices";
        case FramePhase::Render: return "Render";
        case FramePhase::EndOfFrame: return "EndOfFrame";
    }
    return "?";
}

int Application::Add(FramePhase phase, std::string name, std::function<void()> work) {
    return AddEntry(phase, std::move(name), std::move(work), false);
}

int Application::AddEngineService(FramePhase phase, std::string name, std::function<void()> work) {
    return AddEntry(phase, std::move(name), std::move(work), true);
}

void Application::Remove(int id) {
    // An id that is not in the list changes nothing, so removing twice is harmless.
    std::erase_if(State().entries, [id](const Entry& e) { return e.id == id; });
}

std::vector<std::string> Application::FrameOrder() {
    std::vector<std::string> order;
    for (FramePhase phase : AllFramePhases)
        for (const Entry& e : State().entries)
            if (e.phase == phase) order.push_back(std::string(FramePhaseName(phase)) + "/" + e.name);
    return order;
}

// The clock must not be null, as RunFrame and SkipPausedTime use it unchecked.
void Application::SetClock(std::unique_ptr<Clock> clock) { State().clock = std::move(clock); }

void Application::SkipPausedTime() { State().clock->Restart(); }

int Application::TargetFrameRate() { return State().targetFrameRate; }
// Zero and negative values are all stored as -1, so the getter reports "no cap" in one form.
void Application::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond <= 0 ? -1 : framesPerSecond; }

void Application::RunFrame() {
    AppState& s = State();
    // Comes before the phases because the accumulator below, and the work in them, read this
    // frame's times.
    Time::BeginFrame(s.clock->NextFrameDuration());

    for (FramePhase phase : AllFramePhases) {
        if (phase != FramePhase::PhysicsSteps) {
            RunPhase(phase);
            continue;
        }
        // The catch-up per frame is bounded by the maximum frame duration; a fixed step changed
        // inside a step applies from the next decision on.
        s.accumulator += std::min(Time::UnscaledDeltaTime(), Time::MaximumDeltaTime()) * Time::TimeScale();
        // With 0.05 s accumulated and a step of 0.02 s, the phase runs twice and about 0.01 s
        // stays. A short frame may run no step, and a time scale of 0 adds nothing. The loop ends
        // only because the step is above zero.
        for (;;) {
            const double step = Time::FixedDeltaTime();
            if (s.accumulator < step) break;
            RunPhase(phase);
            s.accumulator -= step;
        }
    }
    // A target of 50 asks the clock for a frame of 0.02 s.
    if (s.targetFrameRate > 0) s.clock->WaitForFrameEnd(1.0 / s.targetFrameRate);
}

void Application::Run(long maxFrames) {
    // A Quit from before Run is forgotten. One made during a frame lets that frame finish, since
    // the flag is read only between frames.
    State().quit = false;
    for (long frame = 0; !State().quit && (maxFrames <= 0 || frame < maxFrames); ++frame) RunFrame();
}

void Application::Quit() { State().quit = true; }
bool Application::QuitRequested() { return State().quit; }

void Application::Reset() {
    AppState& s = State();
    // Core entries and engine services keep their ids and order; nextId is not set back, so ids of
    // dropped entries are not handed out again.
    std::erase_if(s.entries, [](const Entry& e) { return !e.engineService; });
    s.clock = std::make_unique<VirtualClock>();
    s.targetFrameRate = -1;
    s.accumulator = 0.0;
    s.quit = false;
    Time::Reset();
}

}  // namespace Engine
