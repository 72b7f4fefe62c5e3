// The game scene's interface: the safe-area fit on a notched screen, the level number by level,
// the banner after a clear, and the tap code opening the debug menu on the framework canvas.

#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/GameFixture.h"
#include "parvo/hypercasual/SystemService.h"
#include "parvo/hypercasual/debug/DebugMenuBase.h"
#include "parvo/hypercasual/ui/LevelComplete.h"

using namespace Engine;

namespace {

class GameUiTest : public GameTest {
protected:
    void TearDown() override {
        Screen::Reset();
        GameTest::TearDown();
    }
    static bool Shown(const Image* image) { return image && image->Enabled() && image->Owner().ActiveInHierarchy(); }
};

}  // namespace

TEST_F(GameUiTest, SafeAreaAndLevelNumber) {
    Screen::SetSize(1080, 2340);
    Screen::SetSafeArea({0, 60, 1080, 2340 - 180});
    StartGame("Loop");
    for (int i = 0; i < 5; ++i) Frame();

    // The safe-area panel spans the safe rectangle in canvas units (the canvas scale is 1 here).
    Vector2 corners[4];
    main->safeAreaPanel->GetCanvasCorners(corners);
    EXPECT_NEAR(corners[0].y, 60.0f, 1e-3f);
    EXPECT_NEAR(corners[2].y, 2340.0f - 120.0f, 1e-3f);

    // The first level shows no number.
    LevelIndexView* view = main->levelIndexView.Get();
    ASSERT_TRUE(view);
    for (const auto& digit : view->digits) EXPECT_FALSE(Shown(digit.Get()));

    RunUntilOutcomes(1);
    ASSERT_EQ(seen[0].outcome.result, Main::LevelOutcome::Result::Cleared);
    for (int i = 0; i < 3; ++i) Frame();
    // The second level reads 2 on the units image only.
    EXPECT_TRUE(Shown(view->digits[0].Get()));
    EXPECT_EQ(view->digits[0]->GetSprite()->Path(), "Sprites/Digits/2");
    EXPECT_FALSE(Shown(view->digits[1].Get()));
}

TEST_F(GameUiTest, BannerPopsInAfterAClear) {
    StartGame("Loop");
    auto* banner = main->levelComplete.Get();
    ASSERT_TRUE(banner);
    // The clear shows the banner, which then grows toward full size frame by frame.
    long shownAt = -1;
    for (long i = 0; i < 600 && shownAt < 0; ++i) {
        Frame();
        if (Shown(banner->main.Get())) shownAt = frame;
    }
    ASSERT_GE(shownAt, 0) << "the banner never showed";
    const float early = banner->main->GetTransform().LocalScale().x;
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_LT(early, 0.5f);
    EXPECT_GT(banner->main->GetTransform().LocalScale().x, 0.9f);
}

TEST_F(GameUiTest, TapCodeOpensTheDebugMenu) {
    StartGame("Loop");
    for (int i = 0; i < 5; ++i) Frame();
    auto* service = main->systemService.Get();
    ASSERT_TRUE(service);
    EXPECT_FALSE(service->canvas->Enabled());

    const float w = Screen::Width(), h = Screen::Height();
    for (const Vector2 cell : {Vector2(w / 6, h * 5 / 6), Vector2(w * 5 / 6, h * 5 / 6), Vector2(w * 5 / 6, h / 6),
                               Vector2(w / 6, h / 6)}) {  // 7, 9, 3, 1
        PointerEvents::MouseDown(cell);
        Frame();
        PointerEvents::MouseUp(cell);
        Frame();
    }
    ASSERT_TRUE(service->GetDebugMenu());
    EXPECT_TRUE(service->GetDebugMenu()->Visible());
    Frame();
    EXPECT_TRUE(service->canvas->Enabled());
}
