/*
 * Keeps one process-wide set of frame times and measures real frames with a steady clock.
 * BeginFrame turns a frame's duration into the raw, capped and scaled values, which the getters
 * return until the next BeginFrame or Reset. RealClock and RealtimeSinceStartup share one time
 * origin, which Reset leaves alone.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Engine {
namespace {

struct TimeState {
    float deltaTime = 1.0f / 60.0f;
    float unscaledDeltaTime = 1.0f / 60.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::int64_t frameCount = 0;
    double time = 0.0;
    double unscaledTime = 0.0;
};

TimeState& State() {
    static TimeState state;
    return state;
}

double SteadySeconds() {
    using namespace std::chrono;
    // Set on the first call, so results are never negative and RealClock can use a negative `last`
    // to mean that no frame was measured yet.
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

}  // namespace

float Time::DeltaTime() { return State().deltaTime; }
float Time::UnscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return State().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) { State().fixedDeltaTime = std::max(seconds, 1e-5f); }
float Time::TimeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) { State().timeScale = std::max(scale, 0.0f); }
float Time::MaximumDeltaTime() { return State().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) { State().maximumDeltaTime = std::max(seconds, 1e-5f); }
std::int64_t Time::FrameCount() { return State().frameCount; }
double Time::Now() { return State().time; }
double Time::UnscaledTime() { return State().unscaledTime; }
double Time::RealtimeSinceStartup() { return SteadySeconds(); }

void Time::BeginFrame(double unscaledSeconds) {
    TimeState& s = State();
    s.unscaledDeltaTime = static_cast<float>(unscaledSeconds);
    // The cap comes before the scale: a 0.5 s frame with a cap of 1/3 and a scale of 2 gives about
    // 0.667 s.
    s.deltaTime = std::min(s.unscaledDeltaTime, s.maximumDeltaTime) * s.timeScale;
    s.time += s.deltaTime;
    s.unscaledTime += unscaledSeconds;
    ++s.frameCount;
}

void Time::Reset() { State() = TimeState{}; }

RealClock::RealClock() = default;

double RealClock::NextFrameDuration() {
    const double now = SteadySeconds();
    const double duration = last < 0.0 ? 1.0 / 60.0 : now - last;
    last = now;
    return duration;
}

void RealClock::Restart() {
    // Before the first frame `last` stays negative, so that frame keeps its nominal length.
    if (last >= 0.0) last = SteadySeconds();
}

void RealClock::WaitForFrameEnd(double targetSeconds) {
    if (targetSeconds <= 0.0 || last < 0.0) return;
    // With a target of 0.020 s and 0.015 s gone, 0.005 s is left. `last` does not move, so the
    // next duration includes the sleep.
    const double remaining = last + targetSeconds - SteadySeconds();
    if (remaining > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
}

}  // namespace Engine
