#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PointerEvents.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Raycaster.h"

using namespace Engine;

namespace {

std::vector<std::string>* journal = nullptr;

// Answers for pointers inside its rectangle with a fixed target; notes every query.
struct BoxRaycaster : Raycaster {
    GameObject* target = nullptr;
    Vector2 min{0.0f}, max{0.0f};
    int priority = 0;
    int queries = 0;

    void Query(const PointerEventData& p, std::vector<RaycastResult>& results) override {
        ++queries;
        if (p.position.x < min.x || p.position.y < min.y || p.position.x >= max.x || p.position.y >= max.y) return;
        RaycastResult hit;
        hit.gameObject = Ref<GameObject>(target);
        hit.module = Ref<Raycaster>(this);
        hit.index = static_cast<int>(results.size());
        results.push_back(hit);
    }
    Camera* EventCamera() const override { return nullptr; }
    int Priority() const override { return priority; }
};

// Journals every pointer call as "<object>:<call>:<pointer id>".
struct Recorder : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler, IBeginDragHandler,
                  IEndDragHandler {
    bool throwOnDown = false;
    void Note(const char* what, const PointerEventData& e) {
        journal->push_back(Owner().Name() + ":" + what + ":" + std::to_string(e.pointerId));
    }
    void OnPointerDown(PointerEventData& e) override {
        Note("down", e);
        if (throwOnDown) throw std::runtime_error("handler failed");
    }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begin drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("end drag", e); }
};

// Two targets: a small "button" box at the bottom-left, answered first, and a "screen" that
// answers everywhere on a 1000 × 1000 screen.
class EventSystemTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        journal = &calls;
        Screen::SetSize(1000, 1000);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        button = GameObject::Create("button");
        button->AddComponent<Recorder>();
        screen = GameObject::Create("screen");
        screen->AddComponent<Recorder>();
        screenCaster = AddBox(screen, {0, 0}, {1000, 1000}, 0);
        buttonCaster = AddBox(button, {0, 0}, {100, 100}, 10);
    }
    void TearDown() override {
        journal = nullptr;
        EngineTest::TearDown();
    }
    BoxRaycaster* AddBox(GameObject* target, Vector2 min, Vector2 max, int priority) {
        auto* caster = GameObject::Create("caster")->AddComponent<BoxRaycaster>();
        caster->target = target;
        caster->min = min;
        caster->max = max;
        caster->priority = priority;
        return caster;
    }

    std::vector<std::string> calls;
    GameObject* button = nullptr;
    GameObject* screen = nullptr;
    BoxRaycaster* screenCaster = nullptr;
    BoxRaycaster* buttonCaster = nullptr;
};

}  // namespace

TEST_F(EventSystemTest, PressGoesToTheTopHitAndReleaseToThePressTarget) {
    // Moves under the drag threshold (10 px) keep it a click; longer ones are drags too.
    const struct {
        const char* what;
        Vector2 down, up;
        std::vector<std::string> calls;
    } cases[] = {
        {"button wins over the screen", {50, 50}, {55, 55}, {"button:down:-1", "button:up:-1", "button:click:-1"}},
        {"screen elsewhere", {500, 500}, {500, 505}, {"screen:down:-1", "screen:up:-1", "screen:click:-1"}},
        // Released over another object: the release still goes to the press target, no click.
        {"release off the target", {50, 50}, {500, 500},
         {"button:down:-1", "button:begin drag:-1", "button:up:-1", "button:end drag:-1"}},
        {"pressed on the screen, released on the button", {500, 500}, {50, 50},
         {"screen:down:-1", "screen:begin drag:-1", "screen:up:-1", "screen:end drag:-1"}},
        // Outside every raycaster: nobody gets anything.
        {"outside the screen", {1000, 400}, {1000, 400}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        PointerEvents::MouseDown(c.down);
        PointerEvents::MouseMove(c.up);
        PointerEvents::MouseUp(c.up);
        Application::RunFrame();
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(EventSystemTest, PressReachesTheNearestAncestorWithAHandler) {
    GameObject* child = GameObject::Create("child", button);  // no handler of its own
    buttonCaster->target = child;
    PointerEvents::TouchDown(3, {10, 10});
    Application::RunFrame();
    PointerEvents::TouchUp(3, {10, 10});
    Application::RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"button:down:3", "button:up:3", "button:click:3"}));

    // A disabled handler does not count: the press goes nowhere on this branch.
    calls.clear();
    button->GetComponent<Recorder>()->SetEnabled(false);
    PointerEvents::TouchDown(3, {10, 10});
    PointerEvents::TouchUp(3, {10, 10});
    Application::RunFrame();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventSystemTest, EveryKnownPointerIsQueriedEveryFrame) {
    Application::RunFrame();
    EXPECT_EQ(screenCaster->queries, 0);  // no pointer seen yet

    PointerEvents::MouseMove({500, 500});
    Application::RunFrame();  // the move, then the frame's own query
    EXPECT_EQ(screenCaster->queries, 2);
    Application::RunFrame();  // the mouse without a button is still asked about
    EXPECT_EQ(screenCaster->queries, 3);

    PointerEvents::TouchDown(7, {200, 200});
    Application::RunFrame();  // touch down, then the mouse and the touch
    EXPECT_EQ(screenCaster->queries, 6);
    PointerEvents::TouchUp(7, {200, 200});
    Application::RunFrame();  // the release, then only the mouse: a lifted touch is gone
    EXPECT_EQ(screenCaster->queries, 8);
    ASSERT_NE(EventSystem::Current(), nullptr);
    EXPECT_EQ(EventSystem::Current()->GetPointer(7), nullptr);
    EXPECT_NE(EventSystem::Current()->GetPointer(PointerEvents::MouseId), nullptr);

    // Raycasters on inactive objects are not asked.
    screenCaster->Owner().SetActive(false);
    Application::RunFrame();
    EXPECT_EQ(screenCaster->queries, 8);
    EXPECT_EQ(buttonCaster->queries, 9);
}

TEST_F(EventSystemTest, TouchesAreTrackedByIdAndEventsKeepTheirOrder) {
    // Both fingers go down and one comes up within a single frame: nothing is merged or lost.
    PointerEvents::TouchDown(1, {500, 500});
    PointerEvents::TouchDown(2, {50, 50});
    PointerEvents::TouchUp(1, {500, 500});
    Application::RunFrame();
    PointerEvents::TouchUp(2, {55, 55});
    Application::RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"screen:down:1", "button:down:2", "screen:up:1", "screen:click:1",
                                               "button:up:2", "button:click:2"}));
}

TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndEndsWithTheRelease) {
    PointerEvents::MouseDown({500, 500});
    PointerEvents::MouseMove({505, 500});
    Application::RunFrame();
    PointerEvents::MouseMove({520, 500});
    Application::RunFrame();
    PointerEvents::MouseUp({520, 500});
    Application::RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"screen:down:-1", "screen:begin drag:-1", "screen:up:-1",
                                               "screen:click:-1", "screen:end drag:-1"}));
}

TEST_F(EventSystemTest, FailingHandlersAndDestroyedTargetsLeaveTheFrameRunning) {
    LogRecorder log;
    screen->GetComponent<Recorder>()->throwOnDown = true;
    PointerEvents::MouseDown({500, 500});
    Application::RunFrame();
    EXPECT_TRUE(log.Contains(LogType::Exception, "handler failed"));

    // The press target is destroyed before the release: the release goes nowhere.
    Destroy(screen);
    PointerEvents::MouseUp({500, 500});
    Application::RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"screen:down:-1"}));
}
