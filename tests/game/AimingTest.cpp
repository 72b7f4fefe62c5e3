// Strokes through the pointer-event queue, as a finger makes them: a tap cancels, a release
// throws, and a sharp bend throws mid-stroke when the table enables the curve gesture.

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/BulletBase.h"
#include "game/GameFixture.h"

namespace {

class AimingTest : public GameTest {
protected:
    Player* Start(const std::string& table) {
        StartGame(table);
        for (int i = 0; i < 5; ++i) Frame();
        return main->CurrentLevel() ? main->CurrentLevel()->GetPlayer() : nullptr;
    }
    // One pointer position per frame, pressed on the first and released after the last.
    void Stroke(const std::vector<Engine::Vector2>& points, std::size_t* bladesBeforeRelease = nullptr,
                Player* player = nullptr) {
        Engine::PointerEvents::MouseDown(points.front());
        Frame();
        for (std::size_t i = 1; i < points.size(); ++i) {
            Engine::PointerEvents::MouseMove(points[i]);
            Frame();
        }
        if (bladesBeforeRelease) *bladesBeforeRelease = player->Bullets().size();
        Engine::PointerEvents::MouseUp(points.back());
        Frame();
        Frame();
    }
    static std::vector<Engine::Vector2> Line(Engine::Vector2 from, Engine::Vector2 to, int steps) {
        std::vector<Engine::Vector2> points;
        for (int i = 0; i <= steps; ++i) points.push_back(from + (to - from) * (static_cast<float>(i) / steps));
        return points;
    }
};

TEST_F(AimingTest, ATapCancelsAndAReleaseThrows) {
    Player* player = Start("Moves");
    ASSERT_TRUE(player);
    Stroke({{540, 900}, {540, 900}, {540, 900}});
    EXPECT_TRUE(player->Bullets().empty());
    EXPECT_EQ(main->lineRenderer->PositionCount(), 0);

    std::size_t before = 0;
    Stroke(Line({400, 900}, {700, 950}, 8), &before, player);
    EXPECT_EQ(before, 0u);
    ASSERT_EQ(player->Bullets().size(), 1u);
    EXPECT_TRUE(player->Bullets()[0]->Targeting());
    EXPECT_EQ(main->lineRenderer->PositionCount(), 0);
}

TEST_F(AimingTest, ASharpBendThrowsMidStrokeOnlyWhenTheGestureIsOn) {
    const struct { const char* table; std::size_t midStroke; } cases[] = {{"Aim", 1}, {"Moves", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        Player* player = Start(c.table);
        ASSERT_TRUE(player);
        // Right, then straight up: a right-angle turn at about half the shorter side per second.
        std::vector<Engine::Vector2> points = Line({300, 700}, {600, 700}, 10);
        const auto up = Line({600, 700}, {600, 1000}, 10);
        points.insert(points.end(), up.begin() + 1, up.end());
        std::size_t before = 0;
        Stroke(points, &before, player);
        EXPECT_GE(before, c.midStroke);
        if (c.midStroke == 0) {
            EXPECT_EQ(before, 0u);
        }
        EXPECT_EQ(player->Bullets().size(), before + 1);  // the release throws the rest of the stroke
        TearDown();
        SetUp();
        seen.clear();
    }
}

TEST_F(AimingTest, TheTargetCursorSitsOverTheFlyingBladesTargetWhenTheTableShowsIt) {
    const struct { const char* table; bool shown; } cases[] = {{"Cursor", true}, {"Moves", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        Player* player = Start(c.table);
        ASSERT_TRUE(player);
        Engine::RectTransform* cursor = main->targetCursor.Get();
        ASSERT_TRUE(cursor);
        EXPECT_FALSE(cursor->Owner().ActiveSelf());  // nothing to point at yet

        Stroke(Line({300, 800}, {700, 900}, 8));
        ASSERT_EQ(player->Bullets().size(), 1u);
        const std::optional<Engine::Vector3> target = player->GetLastBulletTarget();
        ASSERT_TRUE(target);
        EXPECT_EQ(cursor->Owner().ActiveSelf(), c.shown);
        if (c.shown) {
            const Engine::Vector3 expected = main->mainCamera->WorldToScreenPoint(*target);
            const Engine::Vector2 placed = cursor->LocalToCanvasPoint(Engine::Vector2(0.0f)) * cursor->GetCanvas()->ScaleFactor();
            EXPECT_NEAR(placed.x, expected.x, 0.5f);
            EXPECT_NEAR(placed.y, expected.y, 0.5f);
        }
        // Once the blade no longer steers toward a target the cursor goes.
        player->Bullets()[0]->Kill();
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_FALSE(cursor->Owner().ActiveSelf());
        TearDown();
        SetUp();
        seen.clear();
    }
}

}  // namespace
