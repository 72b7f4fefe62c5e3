#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFixture.h"
#include "parvo/FullScreenInputHandler.h"
#include "parvo/InputForwarder.h"

using namespace Engine;
using Parvo::FullScreenInputHandler;

namespace {

using Forwarder = InputForwarder;

// The game behind a canvas: a full-screen handler, and a 200 × 100 button in the lower-left
// corner of a 1080 × 1920 screen.
class GraphicRaycasterTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* game = GameObject::Create("Game");
        handler = game->AddComponent<FullScreenInputHandler>();
        forwarder = game->AddComponent<Forwarder>();
        forwarder->handler = handler;

        buttonRect = AddRect(canvasObject, "Button", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100});
        buttonRect->Owner().AddComponent<Image>();
        button = buttonRect->Owner().AddComponent<Button>();
        button->OnClick().AddListener([this] { ++clicks; });
    }

    // Presses at `p`, reports whether the game saw the finger down, then releases.
    bool TapReachesGame(Vector2 p) {
        PointerEvents::MouseDown(p);
        RunFrames(1);
        const bool down = handler->MainPointer().Down();
        PointerEvents::MouseUp(p);
        RunFrames(1);
        return down;
    }

    FullScreenInputHandler* handler = nullptr;
    Forwarder* forwarder = nullptr;
    RectTransform* buttonRect = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

}  // namespace

// A tap on the button clicks it and never reaches the game; a tap beside it reaches the game
// and clicks nothing. The game's handler still follows the pointer over the button.
TEST_F(GraphicRaycasterTest, ButtonPressNeverReachesTheFullScreenInput) {
    EXPECT_FALSE(TapReachesGame({50, 50}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(forwarder->presses, 0);
    EXPECT_EQ(handler->MainPointer().ScreenPosition(), Vector2(50, 50));

    EXPECT_TRUE(TapReachesGame({500, 900}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(forwarder->presses, 1);

    // Pressing on the button and releasing beside it is no click; nor does the game see it.
    PointerEvents::MouseDown({50, 50});
    PointerEvents::MouseUp({500, 900});
    RunFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(forwarder->presses, 1);
}

// What lets a press through to the game: a disabled canvas, an inactive button, a graphic that
// takes no hits. A button that is not interactable still catches the press.
TEST_F(GraphicRaycasterTest, OnlyLiveHitTargetsCatchPresses) {
    Image* image = buttonRect->Owner().GetComponent<Image>();
    const struct {
        const char* what;
        std::function<void(bool)> apply;  // true sets the condition, false undoes it
        bool reachesGame;
    } cases[] = {
        {"canvas disabled", [&](bool on) { canvas->SetEnabled(!on); }, true},
        {"button inactive", [&](bool on) { buttonRect->Owner().SetActive(!on); }, true},
        {"image no hit target", [&](bool on) { image->raycastTarget = !on; }, true},
        {"not interactable", [&](bool on) { button->interactable = !on; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.apply(true);
        EXPECT_EQ(TapReachesGame({50, 50}), c.reachesGame);
        EXPECT_EQ(clicks, 0);
        c.apply(false);
    }
    EXPECT_FALSE(TapReachesGame({50, 50}));
    EXPECT_EQ(clicks, 1);
}

// Overlapping graphics: the one drawn last (the later sibling) is on top and takes the click;
// a canvas with a higher sorting order wins over a lower one whatever the creation order.
TEST_F(GraphicRaycasterTest, TopmostGraphicTakesThePress) {
    RectTransform* cover = AddRect(canvasObject, "Cover", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    cover->Owner().AddComponent<Image>();
    int coverClicks = 0;
    cover->Owner().AddComponent<Button>()->OnClick().AddListener([&] { ++coverClicks; });
    TapReachesGame({50, 50});
    TapReachesGame({150, 50});
    EXPECT_EQ(coverClicks, 1);
    EXPECT_EQ(clicks, 1);

    GameObject* low = GameObject::Create("LowCanvas");
    low->AddComponent<RectTransform>();
    low->AddComponent<Canvas>()->sortingOrder = -1;
    low->AddComponent<GraphicRaycaster>();
    RectTransform* under = AddRect(low, "Under", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
    under->Owner().AddComponent<Image>();
    int underClicks = 0;
    under->Owner().AddComponent<Button>()->OnClick().AddListener([&] { ++underClicks; });
    TapReachesGame({150, 50});
    TapReachesGame({700, 700});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(underClicks, 1);
}

// A click flips the toggle, shows its check mark and tells the listeners; setting the state
// without notifying only shows it.
TEST_F(GraphicRaycasterTest, ToggleFlipsOnClick) {
    RectTransform* rect = AddRect(canvasObject, "Toggle", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
    rect->Owner().AddComponent<Image>();
    RectTransform* markRect = AddRect(&rect->Owner(), "Check", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* mark = markRect->Owner().AddComponent<Image>();
    auto* toggle = rect->Owner().AddComponent<Toggle>();
    toggle->graphic = Ref<Graphic>(mark);
    std::vector<bool> changes;
    toggle->OnValueChanged().AddListener([&](bool on) { changes.push_back(on); });
    RunFrames(1);
    EXPECT_FALSE(mark->Enabled());

    TapReachesGame({1050, 1890});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(mark->Enabled());
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(mark->Enabled());
    TapReachesGame({1050, 1890});
    EXPECT_EQ(changes, (std::vector<bool>{true, true}));
    // x = width lies outside the screen and reaches nobody.
    TapReachesGame({1080, 1890});
    EXPECT_EQ(changes.size(), 2u);
}
