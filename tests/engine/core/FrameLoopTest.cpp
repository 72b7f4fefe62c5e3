#include <memory>

#include "engine/core/Component.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace {

struct StepCounter : Component {
    int steps = 0;
    StepCounter() { SetHooks(Hook::PhysicsStep); }
    void OnPhysicsStep() override { ++steps; }
};

}  // namespace

class FrameLoopTest : public EngineTest {};

TEST_F(FrameLoopTest, PhysicsCatchUpIsCappedPerFrame) {
    // Steps per frame: the frame's duration, capped at MaximumDeltaTime and scaled, in fixed steps;
    // what is left over carries into the next frame, what the cap cut off is dropped.
    const struct {
        const char* what;
        double frame;
        float maximum, scale;
        int firstFrame, fourFrames;
    } cases[] = {
        {"one step a frame", 0.035, 1.0f / 3.0f, 1.0f, 1, 4},
        {"a 0.107 s frame: 3 steps, the rest carries", 0.107, 1.0f / 3.0f, 1.0f, 3, 14},
        {"a stall of 2 s is cut to a third", 2.0, 1.0f / 3.0f, 1.0f, 11, 44},
        {"a lower cap", 2.0, 0.107f, 1.0f, 3, 14},
        {"time scale applies after the cap", 2.0, 0.107f, 0.5f, 1, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetEngine();
        Application::SetClock(std::make_unique<VirtualClock>(c.frame));
        Time::SetFixedDeltaTime(0.03f);
        Time::SetMaximumDeltaTime(c.maximum);
        Time::SetTimeScale(c.scale);
        auto* counter = GameObject::Create("Counter")->AddComponent<StepCounter>();
        RunFrames(1);
        EXPECT_EQ(counter->steps, c.firstFrame);
        RunFrames(3);
        EXPECT_EQ(counter->steps, c.fourFrames);
    }
}
