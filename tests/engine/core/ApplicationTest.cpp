/*
 * Checks in which order a frame runs its phases, and what happens to entries when they are added,
 * removed or reset. Where order matters, callbacks, component hooks, a routine and a destructor
 * append to one list of notes, so a whole frame can be compared as a list of strings. The
 * components reach that list through a file-level pointer, which the fixture's SetUp sets before a
 * test creates them.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace {

std::vector<std::string>* journal = nullptr;

// Notes its engine hooks and, from its start, a routine that notes every resume.
struct Hooked : Component {
    Hooked() { SetHooks(Hook::Start | Hook::FrameStep | Hook::PhysicsStep); }
    void OnStart() override { StartCoroutine(Loop()); }
    void OnPhysicsStep() override { journal->push_back("physics hook"); }
    void OnFrameStep() override { journal->push_back("frame hook"); }
    // The wait comes before the note, so starting the routine notes nothing; each later resume
    // adds exactly one entry.
    Coroutine Loop() {
        for (;;) {
            co_await NextFrame{};
            journal->push_back("routine");
        }
    }
};

// Notes when its memory goes, which is at the end of the frame it was destroyed in.
struct Doomed : Component {
    ~Doomed() override { journal->push_back("freed"); }
};

}  // namespace

class ApplicationTest : public EngineTest {
protected:
    // Lives as long as the fixture, so components destroyed during TearDown can still write to it.
    std::vector<std::string> notes;
    void SetUp() override {
        EngineTest::SetUp();
        journal = &notes;
    }
    // The entry keeps the bare pointer to the name, so the name must outlive it; the tests pass
    // string literals.
    void Note(FramePhase phase, const char* name) {
        Application::Add(phase, name, [this, name] { notes.push_back(name); });
    }
};

TEST_F(ApplicationTest, OneFrameRunsThePhasesInOrderAndPhysicsOncePerFixedStep) {
    // Added against the order, so that only the phase decides when each runs.
    Note(FramePhase::EndOfFrame, "end");
    Note(FramePhase::Render, "render");
    Note(FramePhase::LateServices, "late");
    Note(FramePhase::Routines, "after routines");
    Note(FramePhase::FrameSteps, "after frame hooks");
    Note(FramePhase::PhysicsSteps, "simulate");
    Note(FramePhase::Requests, "requests");
    Note(FramePhase::Input, "input");
    Note(FramePhase::Input, "second input");

    Time::SetFixedDeltaTime(1.0f / 120.0f);  // two physics steps per 60 Hz frame
    GameObject::Create("Hooked")->AddComponent<Hooked>();
    RunFrames(1);  // starts the routine
    notes.clear();

    Destroy(GameObject::Create("Doomed")->AddComponent<Doomed>());
    RunFrames(1);
    // Within a phase the engine's own entry comes before the test's: the hook before "simulate",
    // the routine before "after routines", the frees before "end". Two steps of 1/120 s fill the
    // 1/60 s frame, so the physics pair repeats as a whole.
    EXPECT_EQ(notes, (std::vector<std::string>{"input", "second input", "requests", "physics hook", "simulate",
                                               "physics hook", "simulate", "frame hook", "after frame hooks",
                                               "routine", "after routines", "late", "render", "freed", "end"}));
}

TEST_F(ApplicationTest, FrameOrderNamesEveryEntryAndResetKeepsOnlyEngineServices) {
    const std::vector<std::string> core = Application::FrameOrder();
    // A missing entry gives order.size(), so a smaller result means present and an equal one means
    // absent.
    const auto position = [](const std::vector<std::string>& order, const std::string& entry) {
        return std::find(order.begin(), order.end(), entry) - order.begin();
    };
    for (const char* entry : {"Input/log dispatch", "Requests/resource requests", "PhysicsSteps/physics-step hooks",
                              "FrameSteps/frame-step hooks", "Routines/routines", "EndOfFrame/frees"})
        EXPECT_LT(position(core, entry), static_cast<long>(core.size())) << entry;

    const int late = Application::Add(FramePhase::LateServices, "ui layout", [] {});
    Application::AddEngineService(FramePhase::Render, "test renderer", [] {});
    std::vector<std::string> order = Application::FrameOrder();
    EXPECT_LT(position(order, "Routines/routines"), position(order, "LateServices/ui layout"));
    EXPECT_LT(position(order, "LateServices/ui layout"), position(order, "Render/test renderer"));
    EXPECT_LT(position(order, "Render/test renderer"), position(order, "EndOfFrame/frees"));

    Application::Reset();
    order = Application::FrameOrder();
    EXPECT_EQ(position(order, "LateServices/ui layout"), static_cast<long>(order.size()));
    EXPECT_LT(position(order, "Render/test renderer"), static_cast<long>(order.size()));
    Application::Remove(late);  // an id gone with the reset removes nothing else
    EXPECT_EQ(Application::FrameOrder(), order);
}

TEST_F(ApplicationTest, EntriesChangedWhileAPhaseRunsTakeEffectNextTime) {
    // Captured by reference, since the id is known only after the remover has been added; the
    // remover must come first to run before the entry it removes.
    int removable = 0;
    Application::Add(FramePhase::Input, "remover", [&] {
        notes.push_back("remover");
        Application::Remove(removable);
        Application::Add(FramePhase::Input, "added", [&] { notes.push_back("added"); });
    });
    removable = Application::Add(FramePhase::Input, "removed", [&] { notes.push_back("removed"); });
    RunFrames(1);
    EXPECT_EQ(notes, (std::vector<std::string>{"remover", "removed"}));
    notes.clear();
    RunFrames(1);
    // The remover ran again and added a second "added", which this frame leaves out by the same
    // rule.
    EXPECT_EQ(notes, (std::vector<std::string>{"remover", "added"}));
}
