#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiFixture.h"

using namespace Engine;

namespace {

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
    EXPECT_NEAR(actual.width, expected.width, 0.01f);
    EXPECT_NEAR(actual.height, expected.height, 0.01f);
}

}  // namespace

using CanvasLayoutTest = UiTest;

// A phone with a notch: the safe-area panel takes the safe rectangle, and widgets anchored to
// its corners, its bottom edge and its whole width land inside it, in screen pixels, at three
// screen shapes. The canvas matches the reference width, so a canvas unit is width ÷ 1080 pixels.
TEST_F(CanvasLayoutTest, AnchorsLandInTheSafeAreaAtEveryScreenShape) {
    const struct {
        const char* shape;
        int width, height;
        Rect safe;  // pixels: the notch takes the top, the home bar the bottom
        float scale;
    } screens[] = {
        {"9:16", 1080, 1920, {0, 60, 1080, 1760}, 1.0f},
        {"3:4", 1536, 2048, {0, 40, 1536, 1968}, 1536.0f / 1080.0f},
        {"21:9", 1080, 2520, {30, 100, 1020, 2300}, 1.0f},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.shape);
        Screen::SetSize(s.width, s.height);
        ASSERT_NEAR(canvas->ScaleFactor(), s.scale, 1e-5f);
        const Vector2 canvasSize = canvas->Size();
        EXPECT_NEAR(canvasSize.x, 1080.0f, 0.01f);

        RectTransform* panel = AddRect(canvasObject, "SafeArea", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        const SafeAreaInsets insets = FitToSafeArea(*panel, s.safe, {float(s.width), float(s.height)}, canvasSize.x);
        EXPECT_NEAR(insets.bottom, s.safe.y / s.scale, 0.01f);
        ExpectRect(ScreenRect(*panel), s.safe);

        // 100 × 100 units, 20 units in from the upper-right corner.
        RectTransform* corner = AddRect(&panel->Owner(), "Corner", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 100});
        const float unit = s.scale;
        ExpectRect(ScreenRect(*corner), {s.safe.x + s.safe.width - 120 * unit, s.safe.y + s.safe.height - 120 * unit,
                                         100 * unit, 100 * unit});
        // Centred on the bottom edge, pivot at its own bottom.
        RectTransform* bottom = AddRect(&panel->Owner(), "Bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 10}, {300, 80});
        ExpectRect(ScreenRect(*bottom), {s.safe.x + s.safe.width / 2 - 150 * unit, s.safe.y + 10 * unit, 300 * unit,
                                         80 * unit});
        // Stretched across the top, 50 units high, 10 units of margin left and right.
        RectTransform* bar = AddRect(&panel->Owner(), "Bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-20, 50});
        ExpectRect(ScreenRect(*bar), {s.safe.x + 10 * unit, s.safe.y + s.safe.height - 50 * unit,
                                      s.safe.width - 20 * unit, 50 * unit});
        Destroy(&panel->Owner());
    }
}

// Matching the height instead keeps the reference height in canvas units; a blend lies between
// the two in log space.
TEST_F(CanvasLayoutTest, ScalerMatchesWidthHeightOrABlend) {
    Screen::SetSize(1080, 2520);
    const struct { float match; float scale; } cases[] = {
        {0.0f, 1.0f}, {1.0f, 2520.0f / 1920.0f}, {0.5f, std::sqrt(2520.0f / 1920.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.match);
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(canvas->Size().y * canvas->ScaleFactor(), 2520.0f, 0.01f);
    }
}

// An unusable reference or a screen squeezed to nothing is logged and leaves the canvas
// unscaled; layout still answers with finite numbers.
TEST_F(CanvasLayoutTest, BrokenReferenceOrZeroScreenDoesNotBreakLayout) {
    LogRecorder log;
    scaler->referenceResolution = {0, 1920};
    EXPECT_EQ(canvas->ScaleFactor(), 1.0f);
    EXPECT_TRUE(log.Contains(LogType::Warning, "unusable"));

    scaler->referenceResolution = {1080, 1920};
    Screen::SetSize(0, 0);
    RectTransform* rect = AddRect(canvasObject, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    const Rect r = ScreenRect(*rect);
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.width));
}

// The transform's scale and rotation act about the pivot; a screen point maps back to the same
// local point through both.
TEST_F(CanvasLayoutTest, ScaleAndRotationActAboutThePivot) {
    Screen::SetSize(2160, 3840);  // two pixels per canvas unit
    RectTransform* rect = AddRect(canvasObject, "Banner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    rect->GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
    ExpectRect(ScreenRect(*rect), {2160 / 2 - 200, 3840 / 2 - 100, 400, 200});

    rect->GetTransform().SetLocalRotation(Math::AngleAxis(90.0f, Vector3(0, 0, 1)));
    const Vector2 local(50.0f, 20.0f);
    const Vector2 screen = canvas->CanvasToScreenPoint(rect->LocalToCanvasPoint(local));
    const Vector2 back = rect->CanvasToLocalPoint(canvas->ScreenToCanvasPoint(screen));
    EXPECT_NEAR(back.x, local.x, 1e-3f);
    EXPECT_NEAR(back.y, local.y, 1e-3f);
    // A quarter turn puts the local x axis along the screen's y axis.
    const Vector2 centre = canvas->CanvasToScreenPoint(rect->LocalToCanvasPoint({0, 0}));
    EXPECT_NEAR(std::abs(screen.y - centre.y), 50.0f, 1e-2f);

    rect->GetTransform().SetLocalScale({0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(rect->ContainsCanvasPoint(rect->LocalToCanvasPoint({0, 0}) + Vector2(1, 1)));
}
