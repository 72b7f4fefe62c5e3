#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "game/ui/LevelIndexView.h"

using namespace Engine;

namespace {

// A view with `places` digit images and ten digit sprites of distinct widths (10 + digit pixels).
class LevelIndexViewTest : public UiTest {
protected:
    LevelIndexView* MakeView(int places) {
        GameObject* root = GameObject::Create("LevelIndexView", canvasObject);
        root->AddComponent<RectTransform>();
        auto* view = root->AddComponent<LevelIndexView>();
        for (int d = 0; d < 10; ++d)
            view->digitSprites.push_back(Sprite::FromTexture(std::make_shared<UiTexture>(10 + d, 20)));
        for (int i = 0; i < places; ++i) {
            RectTransform* rect = AddRect(root, "Digit", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-60.0f * i, 0}, {1, 1});
            view->digits.emplace_back(rect->Owner().AddComponent<Image>());
        }
        view->label = Ref<Graphic>(AddRect(root, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->Owner().AddComponent<Text>());
        return view;
    }
    // The digits shown, highest place first, read from the sprites' widths.
    static std::string Shown(const LevelIndexView& view) {
        std::string shown;
        for (auto it = view.digits.rbegin(); it != view.digits.rend(); ++it) {
            const Image& image = **it;
            if (!image.Owner().ActiveSelf() || !image.Enabled()) continue;
            shown += char('0' + int(image.GetRectTransform()->sizeDelta.x) - 10);
        }
        return shown;
    }
};

}  // namespace

// The number shown is index + 1, clamped to what the places can show, without leading zeros.
TEST_F(LevelIndexViewTest, ShowsIndexPlusOneClamped) {
    const struct { int places; int index; const char* shown; } cases[] = {
        {3, 0, "1"}, {3, 41, "42"}, {3, 5000, "999"}, {1, 9, "9"}, {3, 99, "100"},
        {2, -1, "0"}, {2, INT_MIN, "0"}, {10, INT_MAX, "2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        LevelIndexView* view = MakeView(c.places);
        view->Show(c.index);
        EXPECT_EQ(Shown(*view), c.shown);
        EXPECT_TRUE(view->label->Enabled());
        view->Hide();
        EXPECT_EQ(Shown(*view), "");
        EXPECT_FALSE(view->label->Enabled());
        Destroy(&view->Owner());
    }
}

// The digits shown stand centred where all the places would: places laid out at 0, −60 and −120
// put a one-digit number at −60 and a two-digit one at −30 and −90, whatever was shown before.
// On the units' place alone, the second level's "2" stood off to one side of the caption.
TEST_F(LevelIndexViewTest, ShownDigitsStandCentredOnThePlaces) {
    LevelIndexView* view = MakeView(3);
    const struct { int index; std::vector<float> x; } cases[] = {
        {0, {-60.0f}}, {41, {-30.0f, -90.0f}}, {998, {0.0f, -60.0f, -120.0f}}, {1, {-60.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        view->Show(c.index);
        for (std::size_t i = 0; i < c.x.size(); ++i)
            EXPECT_FLOAT_EQ(view->digits[i]->GetRectTransform()->anchoredPosition.x, c.x[i]) << "place " << i;
    }
}
