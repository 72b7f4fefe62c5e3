#include <gtest/gtest.h>

#include "engine/sdk/LocalAdNetwork.h"
#include "engine/sdk/LocalReviewService.h"
#include "engine/sdk/StandInScreen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiFixture.h"

using namespace Engine;
using Engine::Sdk::LocalAdNetwork;
using Engine::Sdk::StandInScreen;

namespace {

// Counts the presses that reach the game behind every canvas.
struct GameInput : Raycaster, IPointerDownHandler {
    int presses = 0;
    void Query(const PointerEventData&, std::vector<RaycastResult>& results) override {
        RaycastResult hit;
        hit.gameObject = Ref<GameObject>(GetGameObject());
        hit.module = Ref<Raycaster>(this);
        results.push_back(hit);
    }
    Camera* EventCamera() const override { return nullptr; }
    void OnPointerDown(PointerEventData&) override { ++presses; }
};

// The game (a full-screen input and a button on its canvas) behind the local ad network.
class StandInScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        game = GameObject::Create("Game")->AddComponent<GameInput>();
        auto* rect = AddRect(canvasObject, "Next", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
        rect->Owner().AddComponent<Image>();
        rect->Owner().AddComponent<Button>()->OnClick().AddListener([this] { ++buttonClicks; });
    }
    void Tap(Vector2 p) {
        PointerEvents::MouseDown(p);
        RunFrames(1);
        PointerEvents::MouseUp(p);
        RunFrames(1);
    }
    // Starts the network and shows a loaded interstitial.
    void ShowAd(LocalAdNetwork& network) {
        network.Initialize();
        RunFrames(1);
        network.LoadInterstitial("unit");
        RunFrames(2);
        network.ShowInterstitial("unit", "");
        RunFrames(1);
    }
    // The middle of the screens' close button, in screen pixels.
    static Vector2 CloseButtonPixel() { return {540, 260}; }

    GameInput* game = nullptr;
    int buttonClicks = 0;
};

}  // namespace

// While a full-screen ad is up nothing behind it takes a press; the close button shows after
// its countdown, closes the ad and hands the screen back.
TEST_F(StandInScreenTest, AdScreenBlocksInputUntilClosed) {
    LocalAdNetwork network({.initializationSeconds = 0.0, .loadSeconds = 0.0, .showSeconds = -1.0, .closeButtonSeconds = 2.0});
    int hidden = 0, clicks = 0;
    network.InterstitialHidden.Add([&](const std::string&, const auto&) { ++hidden; });
    network.InterstitialClicked.Add([&](const std::string&, const auto&) { ++clicks; });
    network.Initialize();
    RunFrames(1);
    network.LoadInterstitial("unit");
    RunFrames(2);
    ASSERT_TRUE(network.IsInterstitialReady("unit"));

    network.ShowInterstitial("unit", "between levels");
    RunFrames(1);
    StandInScreen* screen = network.Screen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->CountdownText(), "Close in 2");
    Tap({100, 1800});          // the shade
    Tap(CloseButtonPixel());   // no close button yet
    EXPECT_EQ(game->presses, 0);
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_EQ(hidden, 0);

    Tap({540, 1000});  // the house ad itself
    EXPECT_EQ(clicks, 1);
    RunSeconds(2.0);
    EXPECT_TRUE(screen->CloseButtonShown());
    EXPECT_EQ(screen->CountdownText(), "");
    Tap(CloseButtonPixel());
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(network.FullScreenOnScreen());
    EXPECT_FALSE(network.Screen());

    Tap({540, 1000});
    EXPECT_EQ(buttonClicks, 1) << "the game's canvas takes presses again";
}

// An ad that ends by itself takes its screen with it; the review sheet blocks input the same way
// and "Not now" ends it early with the configured answer.
TEST_F(StandInScreenTest, ScreensGoWithTheirAdOrSheet) {
    LocalAdNetwork network({.initializationSeconds = 0.0, .loadSeconds = 0.0, .showSeconds = 0.5});
    ShowAd(network);
    EXPECT_TRUE(network.Screen());
    RunSeconds(0.6);
    EXPECT_FALSE(network.Screen());

    Engine::Sdk::LocalReviewService review({.requestSeconds = 0.0, .launchSeconds = 30.0});
    std::optional<Engine::Sdk::ReviewService::Error> answer;
    review.LaunchReviewFlow({1}, [&](auto error) { answer = error; });
    RunFrames(1);
    Tap({540, 1000});
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_FALSE(answer);
    Tap(CloseButtonPixel());
    EXPECT_EQ(answer, Engine::Sdk::ReviewService::Error::NoError);
    RunSeconds(31.0);
    EXPECT_EQ(answer, Engine::Sdk::ReviewService::Error::NoError) << "answered once";
}

// An ad configured without a close button never counts down to one.
TEST_F(StandInScreenTest, AnAdWithoutACloseButtonShowsNoCountdown) {
    LocalAdNetwork network({.initializationSeconds = 0.0, .loadSeconds = 0.0, .showSeconds = -1.0, .closeButtonSeconds = -1.0});
    ShowAd(network);
    RunSeconds(10.0);
    ASSERT_TRUE(network.Screen());
    EXPECT_EQ(network.Screen()->CountdownText(), "");
    EXPECT_FALSE(network.Screen()->CloseButtonShown());
}
