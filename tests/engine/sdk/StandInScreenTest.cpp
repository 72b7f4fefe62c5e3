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

// The shown banner lies across the bottom just above the safe area's inset: a press on it is one
// banner click and reaches nothing behind it, a press below it (in the inset) reaches the game's
// canvas, and once hidden the banner is gone from the screen.
TEST_F(StandInScreenTest, TheBannerIsDrawnAboveTheBottomInsetAndTakesItsPresses) {
    Screen::SetSafeArea({0.0f, 100.0f, 1080.0f, 1820.0f});
    LocalAdNetwork network({.initializationSeconds = 0.0, .loadSeconds = 0.0, .bannerRefreshSeconds = 0.0});
    int clicks = 0;
    network.BannerClicked.Add([&](const std::string&, const auto&) { ++clicks; });
    network.CreateBannerAtBottomCenter("banner");
    network.SetBannerBackgroundColor("banner", {0.75f, 0.75f, 0.75f, 0.75f});
    network.ShowBanner("banner");
    RunFrames(2);
    ASSERT_TRUE(network.Banner());
    Vector2 corners[4];
    network.Banner()->Strip()->GetCanvasCorners(corners);
    EXPECT_NEAR(corners[0].x, 0.0f, 0.01f);
    EXPECT_NEAR(corners[0].y, 100.0f, 0.01f) << "on the inset";
    EXPECT_NEAR(corners[2].x, 1080.0f, 0.01f) << "across the whole width";
    EXPECT_NEAR(corners[2].y, 100.0f + Engine::Sdk::StandInBanner::Height, 0.01f);

    Tap({540, 175});
    RunFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(buttonClicks, 0) << "the banner took the press";
    Tap({540, 50});
    EXPECT_EQ(buttonClicks, 1) << "below the banner";

    network.HideBanner("banner");
    RunFrames(1);
    EXPECT_FALSE(network.Banner());
    Tap({540, 175});
    RunFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(buttonClicks, 2);
}
