#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"
#include "parvo/hypercasual/ui/Instruction.h"
#include "parvo/hypercasual/ui/LevelComplete.h"
#include "parvo/hypercasual/ui/ToggleButton.h"
#include "parvo/hypercasual/ui/VibrationToggleButton.h"

using namespace Engine;
using namespace Parvo::HyperCasual;

namespace {

class WidgetsTest : public UiTest {
protected:
    Image* AddImage(GameObject* parent, const char* name) {
        return AddRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50})->Owner().AddComponent<Image>();
    }
    ToggleButton* MakeSwitch() {
        Image* base = AddImage(canvasObject, "Switch");
        auto* toggle = base->Owner().AddComponent<ToggleButton>();
        toggle->baseImage = Ref<Image>(base);
        toggle->innerImage = Ref<Image>(AddImage(&base->Owner(), "Knob"));
        return toggle;
    }
    static float KnobX(const ToggleButton& t) { return t.innerImage->GetRectTransform()->anchoredPosition.x; }
};

}  // namespace

// The switch starts at its end without sliding; a press reverses it mid-slide, and it reaches
// the other end after the remaining fraction of its 0.25 s, the colour following the knob.
TEST_F(WidgetsTest, SwitchSlidesWithItsTiming) {
    ToggleButton* toggle = MakeSwitch();
    toggle->ManualStart(true);
    EXPECT_EQ(KnobX(*toggle), 64.0f);
    EXPECT_EQ(toggle->baseImage->color, (Color{0, 1, 0, 1}));

    PointerEventData press;
    toggle->OnPointerDown(press);
    EXPECT_FALSE(toggle->On());
    toggle->ManualUpdate(0.125f);  // halfway to off
    EXPECT_FLOAT_EQ(KnobX(*toggle), 32.0f);
    EXPECT_FLOAT_EQ(toggle->baseImage->color.r, 0.25f);
    EXPECT_FLOAT_EQ(toggle->baseImage->color.g, 0.75f);

    toggle->OnPointerDown(press);  // back on: half of 0.25 s remains
    toggle->ManualUpdate(0.1f);
    EXPECT_LT(toggle->NormalizedPosition(), 1.0f);
    toggle->ManualUpdate(0.025f);
    EXPECT_FLOAT_EQ(toggle->NormalizedPosition(), 1.0f);
    EXPECT_EQ(KnobX(*toggle), 64.0f);
}

// A tap on the switch through the event system flips it; the game behind never sees it.
TEST_F(WidgetsTest, SwitchFlipsOnAPressOverIt) {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    ToggleButton* toggle = MakeSwitch();
    toggle->ManualStart(false);
    PointerEvents::MouseDown({540, 960});
    RunFrames(1);
    EXPECT_TRUE(toggle->On());
    PointerEvents::MouseUp({540, 960});
    RunFrames(1);
    EXPECT_TRUE(toggle->On()) << "the release does nothing";
    toggle->Hide();
    EXPECT_FALSE(toggle->Visible());
}

// The banner pops in by 1 − e^(−16 t) while the glow grows toward 1.2 and fades by e^(−4 t);
// the engine steps it every frame on its own. Without animation it shows at once, no glow.
TEST_F(WidgetsTest, BannerPopsInWithItsTiming) {
    GameObject* object = GameObject::Create("LevelComplete", canvasObject);
    object->AddComponent<RectTransform>();
    auto* banner = object->AddComponent<LevelComplete>();
    banner->back = Ref<Image>(AddImage(object, "Back"));
    banner->main = Ref<Image>(AddImage(object, "Main"));
    RunFrames(1);
    EXPECT_FALSE(banner->main->Enabled()) << "hidden when the scene starts";

    banner->Show();
    EXPECT_EQ(banner->main->GetTransform().LocalScale().x, 0.0f);
    RunFrames(6);  // 0.1 s on the 60 Hz clock
    const float t = 0.1f;
    EXPECT_NEAR(banner->main->GetTransform().LocalScale().x, 1.0f - std::exp(-16.0f * t), 1e-4f);
    EXPECT_NEAR(banner->back->GetTransform().LocalScale().x, 1.2f * (1.0f - std::exp(-12.0f * t)), 1e-4f);
    EXPECT_NEAR(banner->back->color.a, std::exp(-4.0f * t), 1e-4f);

    banner->SetEnableAnimation(false);
    banner->Show();
    EXPECT_EQ(banner->main->GetTransform().LocalScale().x, 1.0f);
    EXPECT_FALSE(banner->back->Enabled());
    banner->Hide();
    EXPECT_FALSE(banner->main->Enabled());
}

// The finger starts each period at `start`, opaque, and eases to `end` while fading out.
TEST_F(WidgetsTest, SwipeHintEasesAndFadesEachPeriod) {
    GameObject* root = GameObject::Create("Hint", canvasObject);
    root->AddComponent<RectTransform>();
    auto* hint = root->AddComponent<Instruction>();
    hint->root = Ref<GameObject>(root);
    hint->fingerImage = Ref<Image>(AddImage(root, "Finger"));
    hint->start = {0, -200};
    hint->end = {0, 200};
    hint->moveDuration = 1.5f;

    hint->Show();
    const struct { float advance; float y; float alpha; } steps[] = {
        {0.0f, -200.0f, 1.0f},
        {0.75f, -200.0f + 400.0f * 0.75f, 0.25f},    // f = 0.5: d = 0.75
        {0.7485f, 200.0f - 400.0f * 1e-6f, 1e-6f},   // just before the period ends
        {0.0075f, -200.0f + 400.0f * 0.007984f, 0.992016f},  // the next period has begun
    };
    for (const auto& s : steps) {
        hint->ManualUpdate(s.advance);
        EXPECT_NEAR(hint->fingerImage->GetRectTransform()->anchoredPosition.y, s.y, 0.05f);
        EXPECT_NEAR(hint->fingerImage->color.a, s.alpha, 1e-3f);
    }
    hint->Hide();
    EXPECT_FALSE(hint->Visible());
}

// The icon switch flips and shows the matching sprite on a click; the owner reads Clicked once
// and clears it. A device without a vibrator never shows it.
TEST_F(WidgetsTest, VibrationIconSwitch) {
    Image* icon = AddImage(canvasObject, "Vibration");
    auto* toggle = icon->Owner().AddComponent<VibrationToggleButton>();
    toggle->button = Ref<Button>(icon->Owner().AddComponent<Button>());
    toggle->icon = Ref<Image>(icon);
    toggle->onSprite = Sprite::FromTexture(std::make_shared<UiTexture>(2, 2));
    toggle->offSprite = Sprite::FromTexture(std::make_shared<UiTexture>(3, 3));
    toggle->ManualStart(true, true);
    EXPECT_EQ(icon->GetSprite(), toggle->onSprite);

    toggle->button->Click();
    EXPECT_TRUE(toggle->Clicked());
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(icon->GetSprite(), toggle->offSprite);
    toggle->ResetClicked();
    EXPECT_FALSE(toggle->Clicked());

    toggle->ManualStart(false, true);
    EXPECT_FALSE(icon->Owner().ActiveSelf());
}
