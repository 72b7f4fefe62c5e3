/*
 * Gives UI tests a live canvas to work on. SetUp builds one object carrying its rectangle, canvas,
 * scaler and raycaster; AddRect hangs children on it, and ScreenRect turns a child's corners back
 * into pixels. A derived fixture calls this SetUp before its own, because the pointers are null
 * until then.
 */
#pragma once
// A screen-space canvas scaled from the 1080 × 1920 portrait reference, and helpers to hang
// rectangles on it.

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PointerEvents.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Matches the reference size, so one canvas unit is one pixel until a test resizes the
        // screen.
        Engine::Screen::SetSize(1080, 1920);
        canvasObject = Engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<Engine::RectTransform>();
        canvas = canvasObject->AddComponent<Engine::Canvas>();
        scaler = canvasObject->AddComponent<Engine::CanvasScaler>();
        raycaster = canvasObject->AddComponent<Engine::GraphicRaycaster>();
    }

    // A rectangle under `parent` with the given anchors, pivot, position and size.
    static Engine::RectTransform* AddRect(Engine::GameObject* parent, const char* name, Engine::Vector2 anchorMin,
                                          Engine::Vector2 anchorMax, Engine::Vector2 pivot,
                                          Engine::Vector2 anchoredPosition, Engine::Vector2 sizeDelta) {
        // With equal anchors sizeDelta is the size itself; with anchors {0, 0} and {1, 1} a zero
        // sizeDelta fills the parent.
        return Engine::UiFactory::CreateRect(parent, name, {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta});
    }

    // Screen pixels of a rectangle's lower-left and upper-right corners.
    Engine::Rect ScreenRect(const Engine::RectTransform& rect) const {
        Engine::Vector2 corners[4];
        rect.GetCanvasCorners(corners);
        // Two opposite corners suffice while the rectangle is not rotated.
        const Engine::Vector2 lo = canvas->CanvasToScreenPoint(corners[0]);
        const Engine::Vector2 hi = canvas->CanvasToScreenPoint(corners[2]);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    Engine::GameObject* canvasObject = nullptr;
    Engine::Canvas* canvas = nullptr;
    Engine::CanvasScaler* scaler = nullptr;
    Engine::GraphicRaycaster* raycaster = nullptr;
};
