// The rewarded-advertisement button: when it fires, how it looks while no advertisement is
// ready or after a press, and its click mode that lets a drag pass.

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"
#include "parvo/hypercasual/ui/RewardButton.h"

using namespace Engine;
using namespace Parvo::HyperCasual;

namespace {

// Builds a button with its base image under the canvas and both icons under the base. Tests call
// Start themselves, because the choice between free and advertised is made there.
class RewardButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        base = Image(canvasObject, "Reward");
        button = base->Owner().AddComponent<RewardButton>();
        button->baseImage = Ref<Engine::Image>(base);
        button->movieIcon = Ref<Engine::Image>(Image(&base->Owner(), "Movie"));
        button->loadingIcon = Ref<Engine::Image>(Image(&base->Owner(), "Loading"));
        // Half brightness at full alpha, so a tinted channel is exactly half its start value and
        // the colours can be compared without a tolerance.
        button->inactiveColorTint = {0.5f, 0.5f, 0.5f, 1.0f};
        base->color = {1.0f, 0.8f, 0.2f, 1.0f};
    }
    // Inside the class this method's name hides the image type, which is why the type is written
    // Engine::Image throughout the fixture.
    Engine::Image* Image(GameObject* parent, const char* name) {
        return AddRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100})->Owner().AddComponent<Engine::Image>();
    }
    // Each firing appends the id 7 to the list, so a test sees both whether the button fired and
    // how often.
    void Start(bool free) {
        button->ManualStart([this](int id) { fired.push_back(id); }, free, "", 7, nullptr);
    }

    Engine::Image* base = nullptr;
    RewardButton* button = nullptr;
    std::vector<int> fired;
};

}  // namespace

TEST_F(RewardButtonTest, FiresItsIdOnlyWhenItCanGiveTheReward) {
    const struct { const char* name; bool free, ready, pressed, active, fires; } cases[] = {
        {"ready", false, true, false, true, true},
        {"loading", false, false, false, true, false},
        {"free needs no advertisement", true, false, false, true, true},
        {"already pressed", false, true, true, true, false},
        {"inactive", false, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fired.clear();
        // The button is shared by all rows, so the icon is shown again before each start, whatever
        // the row before did to it.
        button->movieIcon->Owner().SetActive(true);
        Start(c.free);
        // Set after Start, so that nothing done while starting can undo the row's pressed state.
        button->SetPressed(c.pressed);
        button->ManualUpdate(c.ready, 0.016f);
        // The canvas goes inactive only after the update, so the press alone meets an inactive
        // button. It is switched on again below for the next row.
        canvasObject->SetActive(c.active);
        PointerEventData press;
        button->OnPointerDown(press);
        EXPECT_EQ(fired, c.fires ? std::vector<int>{7} : std::vector<int>{});
        canvasObject->SetActive(true);
    }
}

// Loading: tinted, the spinner shown and turning clockwise at a full turn a second. Ready:
// the start colours back, no spinner. Pressed: tinted, no spinner. Locked tint: the base stays
// tinted while the movie icon shows.
TEST_F(RewardButtonTest, TintAndSpinnerFollowItsState) {
    Start(false);
    const Color start = base->color;
    // With the base at (1, 0.8, 0.2) this is (0.5, 0.4, 0.1).
    const Color tinted{start.r * 0.5f, start.g * 0.5f, start.b * 0.5f, 1.0f};
    button->ManualUpdate(false, 0.25f);
    EXPECT_TRUE(button->Loading());
    EXPECT_EQ(base->color, tinted);
    EXPECT_EQ(button->movieIcon->color, (Color{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_TRUE(button->loadingIcon->Owner().ActiveSelf());
    // Turning the right axis shows the angle and its direction at once: 0.25 s at one turn a
    // second takes (1, 0, 0) to (0, -1, 0). Comparing quaternions would have to allow for two
    // signs of the same rotation.
    const Vector3 right = button->loadingIcon->GetTransform().LocalRotation() * Vector3(1, 0, 0);
    EXPECT_NEAR(right.x, 0.0f, 1e-5f);
    EXPECT_NEAR(right.y, -1.0f, 1e-5f);  // a quarter turn clockwise

    button->ManualUpdate(true, 0.25f);
    EXPECT_EQ(base->color, start);
    EXPECT_FALSE(button->loadingIcon->Owner().ActiveSelf());

    button->SetPressed(true);
    button->ManualUpdate(true, 0.25f);
    EXPECT_EQ(base->color, tinted);
    EXPECT_FALSE(button->loadingIcon->Owner().ActiveSelf());
    // Clears the press, which would otherwise explain the tint expected next.
    button->Reset();

    button->useInactiveColorWhenLocked = true;
    button->ManualUpdate(true, 0.25f);
    EXPECT_EQ(base->color, tinted);
    // The locked tint is still switched on here; becoming free is what must bring the start colour
    // back.
    button->ToFree();
    button->ManualUpdate(true, 0.25f);
    EXPECT_EQ(base->color, start);
}

TEST_F(RewardButtonTest, ClickModeFiresOnClicksThatWereNoDrag) {
    Start(true);
    int begun = 0, ended = 0;
    // From here a press alone no longer fires, even though the button is free, and drags are
    // passed on to the two handlers.
    button->EnableClick([&](PointerEventData&) { ++begun; }, [&](PointerEventData&) { ++ended; });
    PointerEventData event;
    button->OnPointerDown(event);
    EXPECT_TRUE(fired.empty());
    button->OnBeginDrag(event);
    // This click arrives between the begin and the end of a drag, so it must not fire. The same
    // click after the end does, which shows the drag state is cleared.
    button->OnPointerClick(event);
    EXPECT_TRUE(fired.empty());
    button->OnEndDrag(event);
    button->OnPointerClick(event);
    EXPECT_EQ(fired, std::vector<int>{7});
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(ended, 1);
}
