#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Resources.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "parvo/hypercasual/SystemServiceFixture.h"
#include "parvo/hypercasual/debug/DebugMenuBase.h"
#include "parvo/hypercasual/debug/DebugText.h"
#include "parvo/hypercasual/debug/FpsView.h"

using namespace Engine;
using namespace Parvo::HyperCasual;

namespace {

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The service with its framework canvas, level-move buttons and the shipped menu template.
class DebugToolsTest : public SystemServiceTest {
protected:
    void SetUp() override {
        SystemServiceTest::SetUp();
        BootReady();
        GameObject* canvasObject = GameObject::Create("FrameworkCanvas");
        service->canvasTransform = canvasObject->AddComponent<RectTransform>();
        service->canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<CanvasScaler>();
        buttons = GameObject::Create("LevelButtons", canvasObject);
        service->levelButtonsRoot = buttons;
        service->debugMenuPrefab = Resources::Load<Template>("Parvo/Prefabs/DebugMenu");
        ASSERT_TRUE(service->debugMenuPrefab);
    }
    GameObject* buttons = nullptr;
};

}  // namespace

// The menu shows versions, resolution, physics rate and six A/B lines; its toggles switch the
// frame-rate view and the level buttons; the framework canvas is on only while something shows.
TEST_F(DebugToolsTest, MenuShowsStateAndDrivesTheTools) {
    RunFrames(1);
    EXPECT_FALSE(service->canvas->Enabled());

    service->ShowDebugMenu();
    DebugMenuBase* menu = service->GetDebugMenu();
    ASSERT_TRUE(menu && menu->Visible());
    EXPECT_EQ(menu->versionsText->GetText().rfind("app: ", 0), 0u);
    EXPECT_NE(menu->versionsText->GetText().find("\nbuild: "), std::string::npos);
    EXPECT_EQ(menu->resolutionText->GetText(), fmt::format("1080 x 1920 {}dpi", service->ScreenDpi()));
    EXPECT_EQ(menu->physicsFpsText->GetText(), fmt::format("PhysicsFps: {:.1f}", 1.0f / Time::FixedDeltaTime()));
    EXPECT_EQ(Lines(menu->testGroupText->GetText()), 6) << "six lines with four tests";
    EXPECT_EQ(menu->testGroupText->GetText().rfind("0: ", 0), 0u);
    RunFrames(1);
    EXPECT_TRUE(service->canvas->Enabled());

    menu->fpsToggle->SetIsOn(true);
    menu->lvMoveToggle->SetIsOn(true);
    FpsView* fps = service->GetFpsView();
    ASSERT_TRUE(fps && fps->Visible());
    EXPECT_TRUE(buttons->ActiveSelf());
    RunFrames(1);
    EXPECT_EQ(fps->text->GetText().rfind("AVG: 60.0\nSPK: 60.0\n", 0), 0u) << "from the first frame on";
    RunFrames(120);
    const std::string shown = fps->text->GetText();
    EXPECT_EQ(shown.rfind("AVG: 5", 0) == 0 || shown.rfind("AVG: 6", 0) == 0, true) << shown;
    EXPECT_EQ(Lines(shown), 4);
    EXPECT_NE(shown.find("\n1080x1920("), std::string::npos) << shown;
    EXPECT_NE(shown.find(fmt::format("pFPS:{}", std::lround(1.0f / Time::FixedDeltaTime()))), std::string::npos) << shown;

    menu->closeButton->Click();
    menu->fpsToggle->SetIsOn(false);
    menu->lvMoveToggle->SetIsOn(false);
    RunFrames(1);
    EXPECT_FALSE(menu->Visible());
    EXPECT_FALSE(fps->Visible());
    EXPECT_FALSE(service->canvas->Enabled());
    service->ShowDebugMenu();
    EXPECT_EQ(service->GetDebugMenu(), menu) << "kept and shown again, not made twice";
}

// Under a notch the frame-rate panel keeps its margin from the safe area's top-left corner, not
// from the screen's, and the menu's first line stays below the notch; hidden, the frame-rate
// panel's background goes with its text.
TEST_F(DebugToolsTest, FpsViewAndMenuStayInsideTheSafeArea) {
    Screen::SetSafeArea({60.0f, 100.0f, 1080.0f - 60.0f, 1920.0f - 100.0f - 140.0f});  // 140 px notch on top
    service->SetEnableFpsView(true);
    service->ShowDebugMenu();
    RunFrames(2);
    FpsView* fps = service->GetFpsView();
    ASSERT_TRUE(fps && fps->background);
    Vector2 corners[4];
    fps->background->GetGameObject()->GetComponent<RectTransform>()->GetCanvasCorners(corners);
    EXPECT_NEAR(corners[1].x, 60.0f + 20.0f, 0.01f) << "upper-left corner, x";
    EXPECT_NEAR(corners[1].y, 1920.0f - 140.0f - 20.0f, 0.01f) << "upper-left corner, y";
    DebugMenuBase* menu = service->GetDebugMenu();
    ASSERT_TRUE(menu && menu->versionsText);
    menu->versionsText->GetGameObject()->GetComponent<RectTransform>()->GetCanvasCorners(corners);
    EXPECT_LE(corners[1].y, 1920.0f - 140.0f + 0.01f) << "the versions' top";
    EXPECT_GE(corners[1].x, 60.0f - 0.01f) << "the versions' left";

    service->SetEnableFpsView(false);
    EXPECT_FALSE(fps->background->Enabled());
}

// The frame-rate panel sits in the corner where the menu's first lines are: whichever of the two
// was made first, the menu is drawn over it. The menu's switch shows a view opened without it.
class DebugMenuOverFpsViewTest : public DebugToolsTest, public testing::WithParamInterface<bool> {};

TEST_P(DebugMenuOverFpsViewTest, TheMenuIsDrawnOverTheFrameRateView) {
    const bool menuFirst = GetParam();
    if (menuFirst) {
        service->ShowDebugMenu();
        service->GetDebugMenu()->fpsToggle->SetIsOn(true);
    } else {
        service->SetEnableFpsView(true);
        service->ShowDebugMenu();
        EXPECT_TRUE(service->GetDebugMenu()->fpsToggle->IsOn()) << "the view is on screen";
    }
    RunFrames(1);
    DebugMenuBase* menu = service->GetDebugMenu();
    FpsView* fps = service->GetFpsView();
    ASSERT_TRUE(menu && fps && fps->Visible());
    const std::vector<Graphic*> order = service->canvas->GraphicsInDrawOrder();
    const auto at = [&order](const Graphic* g) { return std::find(order.begin(), order.end(), g) - order.begin(); };
    ASSERT_LT(at(menu->versionsText.Get()), static_cast<long>(order.size()));
    EXPECT_GT(at(menu->versionsText.Get()), at(fps->background.Get()));
    EXPECT_GT(at(menu->versionsText.Get()), at(fps->text.Get()));
}

INSTANTIATE_TEST_SUITE_P(EitherOrder, DebugMenuOverFpsViewTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "MenuFirst" : "ViewFirst"; });

// A missing menu template is logged and nothing is shown.
TEST_F(DebugToolsTest, MissingTemplateIsLogged) {
    LogRecorder log;
    service->debugMenuPrefab = nullptr;
    service->ShowDebugMenu();
    EXPECT_FALSE(service->GetDebugMenu());
    EXPECT_TRUE(log.Contains(LogType::Error, "no debug menu template"));
}

// Glyph text: a background quad over the rectangle sampling the atlas's solid cell, then one
// quad per visible character from the top-left inside the margin, two cells per line feed down.
TEST_F(DebugToolsTest, DebugTextQuadsFollowTheGlyphGrid) {
    GameObject* object = GameObject::Create("Debug", service->canvasTransform->GetGameObject());
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->pivot = {0, 0};
    rect->sizeDelta = {300, 200};
    auto* text = object->AddComponent<DebugText>();
    text->SetText("A b\nC");
    text->fontTexture = Resources::Load<Sprite>(DebugText::defaultAtlasPath);
    ASSERT_TRUE(text->fontTexture) << "the generated atlas is missing";
    // Cell fractions from the atlas's top-left, in the texture the atlas sprite lies in.
    const auto atlasUv = [&](float u, float v) { return text->fontTexture->Uv({u, 1.0f - v}); };

    UiMesh mesh;
    text->PopulateMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 4u * 4u);  // background, A, b, C
    EXPECT_EQ(mesh.vertices[0].position, Vector2(0, 0));
    EXPECT_EQ(mesh.vertices[2].position, Vector2(300, 200));
    EXPECT_EQ(mesh.vertices[0].uv, atlasUv(0.96875f, 0.53125f));
    const struct { int quad; Vector2 topLeft; int code; } glyphs[] = {
        {1, {8, 192}, 'A'}, {2, {8 + 34, 192}, 'b'}, {3, {8, 192 - 36}, 'C'},
    };
    for (const auto& g : glyphs) {
        SCOPED_TRACE(char(g.code));
        const UiVertex* quad = &mesh.vertices[g.quad * 4];
        EXPECT_EQ(quad[1].position, g.topLeft);                         // upper-left corner
        EXPECT_EQ(quad[3].position, g.topLeft + Vector2(16, -32));      // lower-right corner
        EXPECT_EQ(quad[1].uv, atlasUv((g.code % 16) / 16.0f, (g.code / 16) / 16.0f));
    }
}
