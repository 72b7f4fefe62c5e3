/*
 * Checks how the full-screen input handler turns touches and mouse moves into pointer records. A
 * test queues platform events and runs a frame; the event system then queries the raycasters,
 * which updates the handler's records, and delivers a press to the object that won. The handler
 * and the forwarder share one object, so a press won by the handler reaches the forwarder, which
 * counts it and passes it on. Beside the record for each pointer id stands a main pointer, shared
 * by touches and mouse.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/PointerEvents.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerHandlers.h"
#include "parvo/FullScreenInputHandler.h"
#include "parvo/InputForwarder.h"

using namespace Engine;
using Parvo::FullScreenInputHandler;

namespace {

using Forwarder = InputForwarder;

// A UI widget above the full-screen handler: answers inside its box.
struct Widget : Raycaster, IPointerDownHandler {
    int presses = 0;
    // The list may already hold hits of other raycasters, so a hit is appended and its index is
    // the number of hits before it. The box has no lower limit: (−5, 50) hits, (100, 50) does not.
    void Query(const PointerEventData& p, std::vector<RaycastResult>& results) override {
        if (p.position.x >= 100 || p.position.y >= 100) return;
        RaycastResult hit;
        hit.gameObject = Ref<GameObject>(GetGameObject());
        hit.module = Ref<Raycaster>(this);
        hit.index = static_cast<int>(results.size());
        results.push_back(hit);
    }
    Camera* EventCamera() const override { return nullptr; }
    // The widget has to outrank the handler, which also answers inside the box; otherwise the
    // press at (50, 50) would reach the forwarder.
    int Priority() const override { return 100; }
    void OnPointerDown(PointerEventData&) override { ++presses; }
};

class FullScreenInputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The edge cases and the normalised positions in the tests are worked out for this size.
        Screen::SetSize(1080, 1920);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        // A quarter turn about +y takes the camera's forward axis from +z to +x, so a hit point
        // that ignored the rotation would show up.
        camera->GetTransform().SetPositionAndRotation(Vector3(0, 1, -5), Math::AngleAxis(90, Vector3(0, 1, 0)));
        GameObject* object = GameObject::Create("Input");
        handler = object->AddComponent<FullScreenInputHandler>();
        handler->attachedCamera = Ref<Camera>(camera);
        handler->distanceFromCamera = 2.0f;
        forwarder = object->AddComponent<Forwarder>();
        forwarder->handler = handler;
    }
    void TearDown() override {
        EngineTest::TearDown();
    }

    Camera* camera = nullptr;
    FullScreenInputHandler* handler = nullptr;
    Forwarder* forwarder = nullptr;
};

}  // namespace

TEST_F(FullScreenInputTest, OnlyPressesInsideTheScreenReachTheHandler) {
    const struct {
        const char* what;
        Vector2 position;
        bool reaches;
    } cases[] = {
        {"origin", {0, 0}, true},
        {"just inside the top right", {1079.5f, 1919.5f}, true},
        {"right edge x = width", {1080, 500}, false},
        {"top edge y = height", {500, 1920}, false},
        {"left of the screen", {-0.5f, 500}, false},
        {"below the screen", {500, -1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = forwarder->presses;
        // Press and release are queued before the one frame that handles both, so a case inside
        // the screen has counted its press and is up again when checked.
        PointerEvents::TouchDown(4, c.position);
        PointerEvents::TouchUp(4, c.position);
        Application::RunFrame();
        EXPECT_EQ(forwarder->presses - before, c.reaches ? 1 : 0);
        EXPECT_FALSE(handler->MainPointer().Down());
    }
}

TEST_F(FullScreenInputTest, ReportsItsOwnObjectInFrontOfTheCamera) {
    PointerEventData pointer;
    pointer.pointerId = 9;
    pointer.position = Vector2(300, 400);
    std::vector<RaycastResult> results(2);  // hits of earlier raycasters
    handler->Query(pointer, results);
    ASSERT_EQ(results.size(), 3u);
    const RaycastResult& hit = results[2];
    EXPECT_EQ(hit.gameObject.Get(), handler->GetGameObject());
    EXPECT_EQ(hit.module.Get(), handler);
    EXPECT_EQ(hit.index, 2);
    // (0, 1, −5) + 2 × (1, 0, 0) = (2, 1, −5): the point lies straight ahead at the set distance
    // although the pointer is off centre, and the normal faces back to the camera.
    EXPECT_FLOAT_EQ(hit.distance, 2.0f);
    // Camera at (0, 1, −5) looking along +x.
    EXPECT_NEAR(glm::distance(hit.worldPosition, Vector3(2, 1, -5)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(hit.worldNormal, Vector3(-1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(hit.screenPosition, Vector2(300, 400));
    EXPECT_EQ(hit.depth, 0);
    EXPECT_EQ(hit.sortingOrder, 0);
    EXPECT_EQ(handler->EventCamera(), camera);

    // The query alone creates and moves the records, without pressing them.
    ASSERT_NE(handler->GetPointer(9), nullptr);
    EXPECT_EQ(handler->GetPointer(9)->ScreenPosition(), Vector2(300, 400));
    EXPECT_FALSE(handler->GetPointer(9)->Down());
    // One query writes two records: the one for id 9 and the main pointer, which has an id of its
    // own.
    EXPECT_EQ(handler->MainPointer().ScreenPosition(), Vector2(300, 400));
    EXPECT_EQ(handler->MainPointer().Id(), FullScreenInputHandler::MainPointerId);
}

TEST_F(FullScreenInputTest, WidgetsWinButTheHandlerSeesEveryQuery) {
    auto* widget = GameObject::Create("Button")->AddComponent<Widget>();
    PointerEvents::MouseDown({50, 50});
    Application::RunFrame();
    EXPECT_EQ(widget->presses, 1);
    EXPECT_EQ(forwarder->presses, 0);
    EXPECT_FALSE(handler->MainPointer().Down());
    // ... while the main pointer still follows the mouse, every frame, button or not.
    EXPECT_EQ(handler->MainPointer().ScreenPosition(), Vector2(50, 50));
    PointerEvents::MouseUp({50, 50});
    PointerEvents::MouseMove({700, 900});
    Application::RunFrame();
    EXPECT_EQ(handler->MainPointer().ScreenPosition(), Vector2(700, 900));
    EXPECT_EQ(handler->LastRaycastFrame(), static_cast<int>(Time::FrameCount()));
}

TEST_F(FullScreenInputTest, MainPointerGoesUpWithAnyRelease) {
    PointerEvents::TouchDown(1, {100, 200});
    Application::RunFrame();
    PointerEvents::TouchDown(2, {800, 1500});
    Application::RunFrame();
    EXPECT_TRUE(handler->MainPointer().Down());
    EXPECT_EQ(handler->MainPointer().DownScreenPosition(), Vector2(800, 1500));
    EXPECT_TRUE(handler->AnyDown());
    // The main pointer is not in this list: two fingers give two entries, the first finger first.
    ASSERT_EQ(handler->GetPointers().size(), 2u);
    EXPECT_EQ(handler->GetPointers()[0]->Id(), 1);

    // Lifting the first finger lifts the main pointer although the second is still down.
    PointerEvents::TouchUp(1, {100, 200});
    Application::RunFrame();
    EXPECT_FALSE(handler->MainPointer().Down());
    EXPECT_FALSE(handler->GetPointer(1)->Down());
    EXPECT_TRUE(handler->GetPointer(2)->Down());
    // Finger 2 alone keeps this true while the main pointer is up.
    EXPECT_TRUE(handler->AnyDown());
}

TEST_F(FullScreenInputTest, PointerRecordsTrackTheStroke) {
    PointerEvents::MouseDown({540, 960});
    Application::RunFrame();
    PointerEvents::MouseMove({648, 1176});
    Application::RunFrame();
    FullScreenInputHandler::IPointer* p = handler->GetPointer(PointerEvents::MouseId);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Down());
    EXPECT_EQ(p->DownScreenPosition(), Vector2(540, 960));
    // (648, 1176) − (540, 960) = (108, 216); divided by 1080 this gives the (0.1, 0.2) expected
    // below.
    EXPECT_EQ(p->DownScreenPositionDelta(), Vector2(108, 216));
    // Normalised by the shorter side, 1080: (540, 960) → (0.5, 8/9).
    EXPECT_FLOAT_EQ(p->DownNormalizedScreenPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(p->DownNormalizedScreenPosition().y, 960.0f / 1080.0f);
    EXPECT_FLOAT_EQ(p->DownNormalizedScreenPositionDelta().x, 0.1f);
    EXPECT_FLOAT_EQ(p->DownNormalizedScreenPositionDelta().y, 0.2f);
    EXPECT_GT(p->DownTime().time_since_epoch().count(), 0);
    // Measuring starts over at the current position, so the delta is zero although the button is
    // still held.
    p->ResetDownPointer();
    EXPECT_EQ(p->DownScreenPositionDelta(), Vector2(0, 0));

    // Looking up an unseen id creates nothing.
    EXPECT_EQ(handler->GetPointer(42), nullptr);
    EXPECT_EQ(handler->GetPointers().size(), 1u);
}

TEST_F(FullScreenInputTest, LateUpdateDropsPointersNotSeenThisFrame) {
    PointerEvents::TouchDown(5, {300, 300});
    Application::RunFrame();
    // The touch stays down, but this frame nothing asks about it any more.
    PointerEvents::TouchUp(5, {300, 300});
    // The main pointer goes up with finger 5 and down again with finger 6, so the later drop of
    // record 5 has something to lift.
    PointerEvents::TouchDown(6, {400, 400});
    Application::RunFrame();
    handler->ManualLateUpdate();  // record 5 was updated this frame by its release's query
    EXPECT_NE(handler->GetPointer(5), nullptr);
    Application::RunFrame();
    handler->ManualLateUpdate();  // 5 is gone from the event system; 6 is still queried
    EXPECT_EQ(handler->GetPointer(5), nullptr);
    ASSERT_NE(handler->GetPointer(6), nullptr);
    EXPECT_FALSE(handler->MainPointer().Down());  // a drop lifts the main pointer
    // Finger 6 still counts as down: the drop lifts the main pointer, not the other records.
    EXPECT_TRUE(handler->AnyDown());
}
