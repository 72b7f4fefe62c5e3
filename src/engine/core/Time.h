#pragma once
// Frame and physics-step time. The frame loop advances it; a virtual clock makes headless runs
// repeatable (a fixed frame length by default).

#include <cstdint>

namespace Engine {

class Time {
public:
    // Scaled frame duration, capped at MaximumDeltaTime().
    static float DeltaTime();
    // Real frame duration, not capped.
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    // Takes effect from the next physics-step decision on, also when called inside one.
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static std::int64_t FrameCount();
    // Scaled seconds since start-up (the sum of DeltaTime()).
    static double Now();
    static double UnscaledTime();
    static double RealtimeSinceStartup();

    // Frame loop: starts a frame that lasted `unscaledSeconds`.
    static void BeginFrame(double unscaledSeconds);
    static void Reset();
};

// The real or the virtual clock the frame loop reads.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the previous call (the first call returns the nominal frame length).
    virtual double NextFrameDuration() = 0;
    // Waits until a frame of `targetSeconds` has passed since the last NextFrameDuration (frame-rate cap).
    virtual void WaitForFrameEnd(double targetSeconds) {}
    // The time since the last NextFrameDuration was spent paused: the next frame counts from now.
    virtual void Restart() {}
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double frameSeconds = 1.0 / 60.0) : frameSeconds(frameSeconds) {}
    double NextFrameDuration() override { return frameSeconds; }
    void SetFrameSeconds(double seconds) { frameSeconds = seconds; }

private:
    double frameSeconds;
};

class RealClock final : public Clock {
public:
    RealClock();
    double NextFrameDuration() override;
    void WaitForFrameEnd(double targetSeconds) override;
    void Restart() override;

private:
    double last = -1.0;
};

}  // namespace Engine
