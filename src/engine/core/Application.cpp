#include "engine/core/Application.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

struct AppState {
    std::function<void()> pump;
    std::function<void()> render;
    std::vector<std::pair<int, std::function<void()>>> services;
    int nextServiceId = 1;
    std::unique_ptr<Clock> clock = std::make_unique<VirtualClock>();
    int targetFrameRate = -1;
    double accumulator = 0.0;
    bool quit = false;
};

AppState& State() {
    static AppState state;
    return state;
}

}  // namespace

void Application::SetEventPump(std::function<void()> pump) { State().pump = std::move(pump); }
void Application::SetRenderer(std::function<void()> render) { State().render = std::move(render); }
void Application::SetClock(std::unique_ptr<Clock> clock) { State().clock = std::move(clock); }

int Application::AddFrameService(std::function<void()> service) {
    AppState& s = State();
    const int id = s.nextServiceId++;
    s.services.emplace_back(id, std::move(service));
    return id;
}

void Application::RemoveFrameService(int id) {
    std::erase_if(State().services, [id](const auto& entry) { return entry.first == id; });
}

int Application::TargetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond <= 0 ? -1 : framesPerSecond; }

void Application::RunFrame() {
    AppState& s = State();
    Time::BeginFrame(s.clock->NextFrameDuration());
    Log::DispatchQueued();

    if (s.pump) s.pump();
    Resources::Update();
    for (const auto& [id, service] : std::vector(s.services)) service();

    // Physics steps. The catch-up per frame is bounded by the maximum frame duration; a fixed
    // step changed inside a step applies from the next decision on.
    s.accumulator += std::min(Time::UnscaledDeltaTime(), Time::MaximumDeltaTime()) * Time::TimeScale();
    for (;;) {
        const double step = Time::FixedDeltaTime();
        if (s.accumulator < step) break;
        World::CallPhysicsStep();
        s.accumulator -= step;
    }

    World::CallFrameStep();
    Routines::ResumeAll();
    Log::DispatchQueued();

    World::FreeDestroyed();
    if (s.render) s.render();
    if (s.targetFrameRate > 0) s.clock->WaitForFrameEnd(1.0 / s.targetFrameRate);
}

void Application::Run(long maxFrames) {
    State().quit = false;
    for (long frame = 0; !State().quit && (maxFrames <= 0 || frame < maxFrames); ++frame) RunFrame();
}

void Application::Quit() { State().quit = true; }
bool Application::QuitRequested() { return State().quit; }

void Application::Reset() {
    // Ids keep counting, so that a service removed after a reset never hits a newer one.
    const int nextServiceId = State().nextServiceId;
    State() = AppState{};
    State().nextServiceId = nextServiceId;
    Time::Reset();
}

}  // namespace Engine
