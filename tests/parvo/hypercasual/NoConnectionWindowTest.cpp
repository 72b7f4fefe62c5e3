/*
 * Drives the no-connection window through its life with a faked network state and system language,
 * and checks two static helpers, for the message text and for version numbers. Nothing moves on
 * its own: a test sets the overrides, builds the window, calls ManualStart with a tolerance in
 * seconds and then feeds time through ManualUpdate. Connection checks come once per second of fed
 * time, so TryShow can succeed only after enough failed checks have added up. The fixture's
 * TearDown removes the overrides again.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "parvo/hypercasual/DataDirFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "parvo/hypercasual/NoConnectionWindow.h"

using namespace Engine;
using Parvo::HyperCasual::NoConnectionWindow;
using Language = Engine::SystemLanguage::Language;
using Reach = Engine::Network::Reachability;

namespace {

class NoConnectionWindowTest : public DataDirTest {
protected:
    // Builds a window under a new canvas. A function that returns a value cannot use ASSERT_TRUE,
    // so a failed instantiation is only recorded here and null is returned; a caller has to test
    // the pointer before using it.
    NoConnectionWindow* Window() {
        Resources::Reset();
        auto* canvas = GameObject::Create("Canvas");
        NoConnectionWindow* window = NoConnectionWindow::Instantiate(canvas);
        EXPECT_TRUE(window);
        return window;
    }
    // Steps of 1/64 s add up exactly, so the checks fall on whole seconds.
    static void Seconds(NoConnectionWindow& window, float seconds) {
        // Adding 0.5 before the cast rounds to the nearest step count: 3 s gives 192 updates, 0.5
        // s gives 32.
        for (int i = 0; i < static_cast<int>(seconds * 64.0f + 0.5f); ++i) window.ManualUpdate(1.0f / 64.0f);
    }
};

}  // namespace

TEST_F(NoConnectionWindowTest, ShowsOnlyAfterTheToleranceAndClosesWhenTheNetworkReturns) {
    Network::SetOverride(Reach::NotReachable);
    SystemLanguage::SetOverride(Language::English);
    NoConnectionWindow* window = Window();
    ASSERT_TRUE(window);
    window->ManualStart(3.0f);
    EXPECT_FALSE(window->Visible());

    LogRecorder log;
    Seconds(*window, 3.0f);  // three checks: 3 s without network, not above the tolerance
    EXPECT_FALSE(window->TryShow());
    EXPECT_TRUE(log.Contains(LogType::Log, "CheckConnection : 3 <> 3"));
    // Now 4 s without network exceed the tolerance of 3, so TryShow succeeds.
    Seconds(*window, 1.0f);  // the fourth check
    EXPECT_TRUE(window->TryShow());
    EXPECT_TRUE(window->Visible());
    EXPECT_TRUE(window->blackScreen->ActiveSelf());
    EXPECT_EQ(window->Message(), "Can't load data\nCheck your connection");
    // Half a second is enough for the opening animation to settle at 1, where the shade has alpha
    // 0.5 and the frame has scale 0.75.
    Seconds(*window, 0.5f);
    EXPECT_NEAR(window->AnimCurrent(), 1.0f, 1e-3f);
    EXPECT_NEAR(window->BlackScreenColor().a, 0.5f, 1e-3f);
    EXPECT_NEAR(window->frameTransform->LocalScale().x, 0.75f, 1e-3f);
    // The icon's red keeps pulsing, so only its range is checked and not a value at one moment.
    EXPECT_GE(window->IconColor().r, 0.5f);
    EXPECT_LE(window->IconColor().r, 1.0f);
    window->ManualUpdate(0.5f);  // a long frame neither overshoots nor oscillates
    EXPECT_FLOAT_EQ(window->AnimCurrent(), 1.0f);

    // The first check that finds a connection starts the close; the frame goes once it has shrunk.
    Network::SetOverride(Reach::ReachableViaLocalAreaNetwork);
    // 5 s have been fed so far, so this second holds exactly one check. It finds the network and
    // sets the time without connection back to 0; the next second leaves room for the closing
    // animation.
    Seconds(*window, 1.0f);
    EXPECT_EQ(window->Disconnection(), 0.0f);
    Seconds(*window, 1.0f);
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(window->blackScreen->ActiveSelf());
    EXPECT_FALSE(window->TryShow());  // connected: never shows
}

TEST_F(NoConnectionWindowTest, TryShowRoutineWaitsUntilTheWindowHasClosed) {
    Network::SetOverride(Reach::NotReachable);
    NoConnectionWindow* window = Window();
    window->ManualStart(0.0f);
    Seconds(*window, 1.0f);
    // The window is visible before any frame has run, so the routine's first part, which shows it,
    // runs inside StartCoroutine.
    const RoutineHandle routine = window->StartCoroutine(window->CoTryShow());
    EXPECT_TRUE(window->Visible());
    // The window and the engine are stepped side by side: ManualUpdate moves the window's
    // animation and checks, RunFrame resumes the routine. 30 steps are about 0.47 s, and the
    // routine must still be waiting.
    for (int i = 0; i < 30; ++i) {
        window->ManualUpdate(1.0f / 64.0f);
        Application::RunFrame();
    }
    EXPECT_TRUE(routine.Running());
    Network::SetOverride(Reach::ReachableViaCarrierDataNetwork);
    // The bound of 240 steps, 3.75 s, makes a routine that never ends fail the test instead of
    // hanging it.
    for (int i = 0; i < 240 && routine.Running(); ++i) {
        window->ManualUpdate(1.0f / 64.0f);
        Application::RunFrame();
    }
    EXPECT_FALSE(routine.Running());
    EXPECT_FALSE(window->Visible());
}

TEST(NoConnectionWindowText, FollowsTheSystemLanguage) {
    // Unspecified Chinese shares the simplified text, while Traditional Chinese and an unknown
    // language get the English one.
    const struct { Language language; const char* text; } cases[] = {
        {Language::Chinese, "读取数据失败\n请检查您的网络连接状态"},
        {Language::ChineseSimplified, "读取数据失败\n请检查您的网络连接状态"},
        {Language::ChineseTraditional, "Can't load data\nCheck your connection"},
        {Language::Japanese, "データを読み込めません\n接続を確認してください"},
        {Language::English, "Can't load data\nCheck your connection"},
        {Language::Unknown, "Can't load data\nCheck your connection"},
    };
    for (const auto& c : cases) EXPECT_EQ(NoConnectionWindow::MessageFor(c.language), c.text);
}

TEST(NoConnectionWindowVersion, ExtractsUpToThreeNumbers) {
    // Reading stops at the first part that has no number, and everything after it stays empty:
    // "1..2" gives only 1, and "v1.2" gives nothing because of its leading letter. A number too
    // large for int is held at 2147483647 and the next part is still read.
    const struct {
        const char* text;
        std::optional<int> major, minor, patch;
    } cases[] = {
        {"1.2.3", 1, 2, 3},
        {"10.204.3001", 10, 204, 3001},
        {"2.5", 2, 5, std::nullopt},
        {"7", 7, std::nullopt, std::nullopt},
        {"v1.2", std::nullopt, std::nullopt, std::nullopt},
        {"1..2", 1, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"99999999999.1", 2147483647, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from 9 shows that missing parts are actively cleared; an output left untouched
        // would still hold 9.
        std::optional<int> major = 9, minor = 9, patch = 9;
        NoConnectionWindow::ExtractVersionNumber(major, minor, patch, c.text);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        EXPECT_EQ(patch, c.patch);
    }
}

// The shipped window draws its look: the shade's alpha follows the animation, the icon pulses
// red and the label carries the message in the system language.
TEST_F(NoConnectionWindowTest, TheTemplateWidgetsCarryTheLook) {
    Network::SetOverride(Reach::NotReachable);
    SystemLanguage::SetOverride(Language::Japanese);
    NoConnectionWindow* window = Window();
    ASSERT_TRUE(window);
    window->ManualStart(0.0f);
    Seconds(*window, 1.0f);
    ASSERT_TRUE(window->TryShow());
    Seconds(*window, 0.5f);
    const auto* shade = window->blackScreen->GetComponent<Engine::Image>();
    const auto* icon = window->icon->GetComponent<Engine::Image>();
    const auto* label = window->text->GetComponent<Engine::Text>();
    ASSERT_TRUE(shade && icon && label);
    // The drawn alpha must be half the animation value. The check after it rules out a match at
    // zero: above 0.45 the animation has passed 0.9.
    EXPECT_NEAR(shade->color.a, window->AnimCurrent() * 0.5f, 1e-6f);
    EXPECT_GT(shade->color.a, 0.45f);
    EXPECT_EQ(icon->color, window->IconColor());
    EXPECT_EQ(label->GetText(), "データを読み込めません\n接続を確認してください");
}
