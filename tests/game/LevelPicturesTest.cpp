// Every shipped level of table "20" drawn offscreen as the game starts it: no OpenGL error, the
// ground below the background, and every enemy on screen where the camera puts it. A figure is
// found by drawing the frame again without it and counting the pixels that change, so the check
// holds under any lighting scene and material set.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "GameFixture.h"
#include "engine/core/Resources.h"
#include "engine/render/GameView.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "game/Level.h"
#include "game/LevelTable.h"

namespace {

float Difference(const Engine::Color& a, const Engine::Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class LevelPicturesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Engine::Resources::SetRoots({STARCUT_GENERATED_ASSETS, STARCUT_SOURCE_ASSETS});
        setenv("LP_NUM_THREADS", "0", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        view = Engine::GameView::Open({.width = 135, .height = 240, .hidden = true}, error);
        if (!view) GTEST_SKIP() << "no OpenGL here: " << error;
    }
    void TearDown() override {
        Engine::World::Reset();
        view.reset();
        Engine::Graphics::Reset();
        GameTest::TearDown();
    }

    // Pixels that change when the renderers under `root` are switched off for one frame.
    int PixelsOf(Engine::GameObject& root, const Engine::Picture& with) {
        std::vector<Engine::MeshRenderer*> renderers;
        root.GetComponentsInChildren(renderers);
        std::vector<Engine::MeshRenderer*> switched;
        for (Engine::MeshRenderer* r : renderers)
            if (r->Enabled()) {
                r->SetEnabled(false);
                switched.push_back(r);
            }
        view->RenderFrame();
        const Engine::Picture without = view->Screenshot();
        for (Engine::MeshRenderer* r : switched) r->SetEnabled(true);
        int changed = 0;
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x)
                changed += Difference(with.PixelFromBottom(x, y), without.PixelFromBottom(x, y)) > 0.1f;
        return changed;
    }

    std::unique_ptr<Engine::GameView> view;
};

TEST_F(LevelPicturesTest, EachLevelShowsTheGroundAndItsEnemies) {
    const std::optional<LevelTable> table = LevelTable::Load("20");
    ASSERT_TRUE(table && table->HasLevels());
    const int levels = table->Count();
    for (int index = 0; index < levels; ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        Engine::World::Reset();
        StartGame("20", index);
        for (int i = 0; i < 10; ++i) Frame();
        const Level* level = main->CurrentLevel();
        ASSERT_TRUE(level);
        EXPECT_EQ(view->Renderer().LastFrame().glErrors, 0);
        const Engine::Picture picture = view->Screenshot();

        // The ground: the bottom rows are not the background that fills the top row.
        const Engine::Color sky = picture.PixelFromBottom(picture.width / 2, picture.height - 1);
        int ground = 0;
        for (int y = 0; y < picture.height / 8; ++y)
            for (int x = 0; x < picture.width; ++x) ground += Difference(picture.PixelFromBottom(x, y), sky) > 0.1f;
        EXPECT_GT(ground, picture.width * (picture.height / 8) * 9 / 10);

        // The camera looks from the player's head, so the figure itself is out of the picture.
        ASSERT_FALSE(level->Enemies().empty());
        for (IEnemy* enemy : level->Enemies()) {
            auto* component = dynamic_cast<Engine::Component*>(enemy);
            ASSERT_TRUE(component);
            EXPECT_GT(PixelsOf(component->Owner(), picture), 5) << component->Owner().Name() << " is not in the picture";
        }
    }
}

}  // namespace
