/*
 * Drives coroutines frame by frame and checks when they resume, how they end and what their end
 * does to others. A routine is started through a component that owns it, runs to its first wait
 * inside StartCoroutine, and then advances as RunFrames steps the loop. Many steps append an entry
 * tagged with the frame count to the fixture's journal, so comparing the journal checks order and
 * timing together. The last test uses the same loop to count fixed physics steps.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace {

struct Owner : Component {};

// An operation completed by hand: the awaiting routine goes on in the first frame run after the
// test sets done.
struct Flag : AsyncOperation {
    bool done = false;
    bool IsDone() const override { return done; }
};

}  // namespace

class RoutineTest : public EngineTest {
protected:
    Owner* owner = nullptr;
    std::vector<std::string> journal;

    void SetUp() override {
        EngineTest::SetUp();
        owner = GameObject::Create("Owner")->AddComponent<Owner>();
    }
    std::string Frame() const { return std::to_string(Time::FrameCount()); }

    Coroutine Inner() {
        journal.push_back("inner@" + Frame());
        co_await NextFrame{};
        journal.push_back("inner done@" + Frame());
    }
    Coroutine Outer() {
        journal.push_back("outer@" + Frame());
        co_await Inner();
        journal.push_back("outer after inner@" + Frame());  // same frame as the inner end
        co_await WaitSeconds{0.05f};                      // 3 frames at 60 Hz
        journal.push_back("after seconds@" + Frame());
    }
};

TEST_F(RoutineTest, RunsAcrossFramesAndNestedRoutinesContinueInTheSameFrame) {
    owner->StartCoroutine(Outer());
    EXPECT_EQ(journal, (std::vector<std::string>{"outer@0", "inner@0"}));  // runs to its first wait at once
    RunFrames(5);
    // The wait in Inner ends in frame 1, and Outer goes on in that frame. Its 0.05 s are three
    // frames of 1/60 s, so the last entry falls in frame 1 + 3 = 4.
    EXPECT_EQ(journal, (std::vector<std::string>{"outer@0", "inner@0", "inner done@1", "outer after inner@1",
                                                 "after seconds@4"}));
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, WaitsForPredicatesOperationsAndUnscaledTime) {
    auto flag = std::make_shared<Flag>();
    bool gate = false;
    // A lambda routine's captures live in the lambda object, which must outlive the routine.
    const auto routine = [&]() -> Coroutine {
        co_await WaitUntil{[&] { return gate; }};
        journal.push_back("gate@" + Frame());
        co_await flag;
        journal.push_back("flag@" + Frame());
        co_await WaitSecondsUnscaled{0.095f};
        journal.push_back("unscaled@" + Frame());
    };
    owner->StartCoroutine(routine());
    RunFrames(2);
    gate = true;
    RunFrames(1);
    RunFrames(1);
    flag->done = true;
    Time::SetTimeScale(0.0f);  // scaled time stops; the unscaled wait still ends
    RunFrames(8);
    // Frames 1 and 2 find the gate closed and frame 3 finds it open. Frame 4 still finds the flag
    // unset and frame 5 finds it done. From there 0.095 s at 60 Hz is 5.7 frames, rounded up to
    // six, which gives frame 11.
    EXPECT_EQ(journal, (std::vector<std::string>{"gate@3", "flag@5", "unscaled@11"}));
}

TEST_F(RoutineTest, AnOwningPredicateInANamedAwaiterIsReleasedOnce) {
    auto flag = std::make_shared<bool>(false);
    const auto routine = [&]() -> Coroutine {
        // The predicate captures its own copy of the shared pointer, so the use count shows how
        // many copies of the predicate are still alive.
        WaitUntil raised{[flag] { return *flag; }};
        co_await raised;
        journal.push_back("raised@" + Frame());
    };
    owner->StartCoroutine(routine());
    RunFrames(1);
    *flag = true;
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"raised@2"}));
    // Only the test's own pointer is left once the routine has ended; a predicate copy left behind
    // in the awaiter or the coroutine frame would keep the count above 1.
    EXPECT_EQ(flag.use_count(), 1);
}

TEST_F(RoutineTest, EndsWithItsOwnerAndCanBeAwaitedAndStopped) {
    bool ended = false;
    auto forever = [&]() -> Coroutine {
        for (;;) co_await NextFrame{};
    };
    RoutineHandle handle = owner->StartCoroutine(forever());
    // The awaiting routine needs an owner of its own: on the first object it would end together
    // with the routine it waits for.
    GameObject* watcher = GameObject::Create("Watcher");
    const auto watch = [&, handle]() -> Coroutine {
        co_await RoutineHandle(handle);
        ended = true;
    };
    watcher->AddComponent<Owner>()->StartCoroutine(watch());
    RunFrames(3);
    EXPECT_TRUE(handle.Running());
    // Destroying the owner's object ends the endless routine. For a routine awaiting its handle
    // that counts as completion, so watch resumes and sets ended.
    Destroy(owner->GetGameObject());
    RunFrames(2);
    EXPECT_FALSE(handle.Running());
    EXPECT_TRUE(ended);

    RoutineHandle stopped = watcher->GetComponent<Owner>()->StartCoroutine(forever());
    stopped.Stop();
    RunFrames(1);
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, AFailureIsLoggedAndEndsOnlyThatRoutine) {
    LogRecorder log;
    const auto failing = []() -> Coroutine {
        co_await NextFrame{};
        throw std::runtime_error("broken level");
    };
    const auto healthy = [&]() -> Coroutine {
        co_await NextFrame{};
        co_await NextFrame{};
        journal.push_back("still running");
    };
    owner->StartCoroutine(failing());
    // Both routines share one owner. The first throws when it resumes after one frame, while this
    // one needs two, so its entry can only be written after the failure.
    owner->StartCoroutine(healthy());
    RunFrames(3);
    EXPECT_TRUE(log.Contains(LogType::Exception, "broken level"));
    EXPECT_EQ(journal, (std::vector<std::string>{"still running"}));
}

namespace {

// Changes the fixed step inside its own physics step, as the adaptive time scale does.
struct Stepper : Component {
    int steps = 0;
    // Zero leaves the fixed step alone; a positive value is written again in every step.
    float next = 0.0f;
    Stepper() { SetHooks(Hook::PhysicsStep); }
    void OnPhysicsStep() override {
        ++steps;
        if (next > 0.0f) Time::SetFixedDeltaTime(next);
    }
};

}  // namespace

TEST_F(RoutineTest, FixedStepSetInsideAStepAppliesFromTheNextDecision) {
    auto* stepper = GameObject::Create("Stepper")->AddComponent<Stepper>();
    Time::SetFixedDeltaTime(1.0f / 60.0f);
    // The fixed step equals the frame length here, so each frame runs one step.
    RunFrames(6);
    EXPECT_EQ(stepper->steps, 6);
    // At a tenth of the frame, ten steps cover one 60 Hz frame; the step that sets it still ran
    // at the old length.
    stepper->next = 1.0f / 600.0f;
    stepper->steps = 0;
    RunFrames(10);
    // The first frame runs one step at the old length, which sets 1/600 s, and the nine others run
    // ten each: 1 + 90 = 91. The tolerance of one covers rounding that moves a step across a frame
    // boundary.
    EXPECT_NEAR(stepper->steps, 1 + 9 * 10, 1);
}
