// The swipe hint of a new player: shown on the first level, moving, gone at the first press and
// not shown again on later levels.

#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/GameFixture.h"

namespace {

using Parvo::HyperCasual::Instruction;

Engine::Vector2 FingerPosition(const Instruction& hint) {
    return hint.fingerImage->GetRectTransform()->anchoredPosition;
}

TEST_F(GameTest, TheSwipeHintShowsOnTheFirstLevelUntilTheFirstPress) {
    StartGame("Loop", 0);
    for (int i = 0; i < 5; ++i) Frame();
    Instruction* hint = main->swipeHint.Get();
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->Visible());
    const Engine::Vector2 early = FingerPosition(*hint);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_GT(glm::length(FingerPosition(*hint) - early), 1.0f) << "the finger does not move";

    const Engine::Vector2 centre{Engine::Screen::Width() * 0.5f, Engine::Screen::Height() * 0.5f};
    Engine::PointerEvents::MouseDown(centre);
    Frame();
    Engine::PointerEvents::MouseUp(centre);
    Frame();
    EXPECT_FALSE(hint->Visible());
}

TEST_F(GameTest, TheSwipeHintIsNotShownBeyondTheFirstLevel) {
    StartGame("Loop", 0);
    RunUntilOutcomes(1);
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_EQ(main->CurrentLevelIndex(), 1);
    ASSERT_TRUE(main->swipeHint);
    EXPECT_FALSE(main->swipeHint->Visible());
}

}  // namespace
