// The interface drawn over the 3D picture: order, colours, the grey-out left to the world, text
// where its rectangle is, and a steady screen that uploads nothing again.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/GameView.h"
#include "engine/render/OffscreenView.h"
#include "engine/render/Graphics.h"
#include "engine/render/PostVolume.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

using namespace Engine;

namespace {

float Saturation(const Color& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

// A 180 × 320 offscreen window; the canvas (1080 × 1920 reference) has 6 canvas units per pixel.
class UiPassTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Graphics::Reset();
        std::string error;
        view = OpenOffscreenView(180, 320, error);
        if (!view) GTEST_SKIP() << "no OpenGL here: " << error;
    }
    void TearDown() override {
        World::Reset();
        view.reset();
        Graphics::Reset();
        Screen::Reset();
        UiTest::TearDown();
    }

    // A plain rectangle, in canvas units from the lower-left corner.
    Image* Box(GameObject* parent, Vector2 position, Vector2 size, Color color) {
        RectTransform* rect = AddRect(parent, "Box", {0, 0}, {0, 0}, {0, 0}, position, size);
        Image* image = rect->Owner().AddComponent<Image>();
        image->color = color;
        return image;
    }
    // The pixel at a canvas point.
    Color At(const Picture& picture, Vector2 canvasPoint) const {
        const Vector2 p = canvas->CanvasToScreenPoint(canvasPoint);
        return picture.PixelFromBottom(int(p.x), int(p.y));
    }
    Picture Frame() {
        Application::RunFrame();  // the late services build the draw list, the render phase draws it
        return view->Screenshot();
    }

    std::unique_ptr<GameView> view;
};

TEST_F(UiPassTest, CanvasesDrawInSortingThenHierarchyOrderOverTheGreyedPicture) {
    GameObject::Create("Volume")->AddComponent<PostVolume>()->colorAdjustments.SetSaturation(-100.0f);
    // A second canvas made first but sorted above the fixture's.
    GameObject* topObject = GameObject::Create("Top");
    topObject->AddComponent<RectTransform>();
    topObject->AddComponent<Canvas>()->sortingOrder = 1;
    topObject->AddComponent<CanvasScaler>();
    Box(topObject, {600, 100}, {300, 300}, {0, 1, 0, 1});

    Box(canvasObject, {100, 100}, {400, 400}, {1, 0, 0, 1});
    Box(canvasObject, {300, 300}, {400, 400}, {0, 0, 1, 1});          // the later sibling on top
    Box(canvasObject, {600, 100}, {300, 300}, {1, 1, 0, 1});          // under the top canvas
    Box(canvasObject, {100, 1000}, {300, 300}, {1, 1, 1, 0.5f});      // blended over the backdrop

    const Picture picture = Frame();
    const Color red = At(picture, {150, 150}), blue = At(picture, {450, 450}), green = At(picture, {750, 250});
    EXPECT_GT(red.r, 0.95f);
    EXPECT_LT(red.g + red.b, 0.05f);
    EXPECT_GT(blue.b, 0.95f);
    EXPECT_LT(blue.r + blue.g, 0.05f);
    EXPECT_GT(green.g, 0.95f);
    EXPECT_LT(green.r, 0.05f);
    const Color backdrop = At(picture, {900, 1500}), veiled = At(picture, {250, 1150});
    EXPECT_LT(Saturation(backdrop), 0.02f);  // the world is greyed, the interface is not
    EXPECT_NEAR(veiled.r, (backdrop.r + 1.0f) * 0.5f, 0.02f);
    EXPECT_EQ(picture.rgba[3], 255);          // the picture stays opaque under the blending
    EXPECT_EQ(view->Renderer().LastFrame().uiDrawCalls, 1);  // plain quads share one texture across canvases
}

TEST_F(UiPassTest, TextLightsItsRectangleOnlyAndASteadyScreenUploadsNothing) {
    Box(canvasObject, {0, 0}, {1080, 1920}, {0, 0, 0, 1});
    RectTransform* rect = AddRect(canvasObject, "Label", {0, 0}, {0, 0}, {0, 0}, {120, 900}, {840, 240});
    Text* text = rect->Owner().AddComponent<Text>();
    text->text = "HELLO";
    text->fontSize = 180;
    text->alignment = Text::Anchor::MiddleCenter;
    if (!text->UsedFont()) GTEST_SKIP() << "no default font installed";

    const Picture picture = Frame();
    int inside = 0, outside = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Vector2 c = canvas->ScreenToCanvasPoint({x + 0.5f, y + 0.5f});
            const bool bright = picture.PixelFromBottom(x, y).r > 0.9f;
            const bool within = c.x >= 120 && c.x <= 960 && c.y >= 900 && c.y <= 1140;
            (within ? inside : outside) += bright;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);

    const int uploads = view->Renderer().UiTextureUploads();
    Frame();
    EXPECT_EQ(view->Renderer().UiTextureUploads(), uploads);
    text->text = "HELLO?";  // a new glyph grows the atlas: one upload
    Frame();
    EXPECT_EQ(view->Renderer().UiTextureUploads(), uploads + 1);
}

}  // namespace
