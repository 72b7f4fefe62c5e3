#include <gtest/gtest.h>

#include <string>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PointerEvents.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "parvo/hypercasual/debug/HiddenCommand.h"

using namespace Engine;
using Parvo::HyperCasual::HiddenCommand;

namespace {

// A 900 × 1800 screen: cells are 300 × 600 pixels, 1 at the lower left, 9 at the upper right.
class HiddenCommandTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PointerEvents::Clear();
        Screen::SetSize(900, 1800);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        command = GameObject::Create("HiddenCommand")->AddComponent<HiddenCommand>();
        command->password = "1397";
        command->SetOnMatch([this] { ++matches; });
        RunFrames(1);
    }
    void TearDown() override {
        PointerEvents::Clear();
        Screen::Reset();
        EngineTest::TearDown();
    }
    static Vector2 CellCentre(int cell) {
        const int column = (cell - 1) % 3, row = (cell - 1) / 3;
        return {column * 300.0f + 150.0f, row * 600.0f + 300.0f};
    }
    // Each digit a tap in its cell: press on one frame, release on the next.
    void Tap(const std::string& cells, int framesBetween = 1) {
        for (const char c : cells) {
            const Vector2 p = CellCentre(c - '0');
            PointerEvents::MouseDown(p);
            RunFrames(1);
            PointerEvents::MouseUp(p);
            RunFrames(framesBetween);
        }
    }

    HiddenCommand* command = nullptr;
    int matches = 0;
};

}  // namespace

// The code opens when its cells are the last taps, whatever came before; a wrong tap in the
// middle makes the sequence start over.
TEST_F(HiddenCommandTest, TheLastTapsMustSpellTheCode) {
    const struct { const char* taps; int matches; } cases[] = {
        {"1397", 1},
        {"55551397", 1},
        {"13597", 0},
        {"139", 0},
        {"13971397", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taps);
        matches = 0;
        Tap("5555");  // forget earlier cases
        Tap(c.taps);
        EXPECT_EQ(matches, c.matches);
    }
}

// A press held while the finger crosses cells counts the cell where it began; presses on the
// right or top edge fall outside the grid; both taps of a press and release in one frame count.
TEST_F(HiddenCommandTest, PressCellEdgesAndQuickTaps) {
    Tap("139");
    PointerEvents::MouseDown(CellCentre(7));
    RunFrames(1);
    PointerEvents::MouseMove(CellCentre(8));
    RunFrames(1);
    PointerEvents::MouseUp(CellCentre(8));
    RunFrames(1);
    EXPECT_EQ(matches, 1);

    EXPECT_EQ(HiddenCommand::Cell({900, 10}, 900, 1800), 0);
    EXPECT_EQ(HiddenCommand::Cell({10, 1800}, 900, 1800), 0);
    EXPECT_EQ(HiddenCommand::Cell({899.9f, 1799.9f}, 900, 1800), 9);
    Tap("139");
    PointerEvents::MouseDown({900, 300});
    PointerEvents::MouseUp({900, 300});
    RunFrames(1);
    Tap("7");
    EXPECT_EQ(matches, 2) << "the tap on the edge counted";
    EXPECT_EQ(command->Word(), "1397");
    Tap("5139");
    PointerEvents::MouseDown(CellCentre(7));
    PointerEvents::MouseUp(CellCentre(7));
    RunFrames(1);
    EXPECT_EQ(matches, 3);
}

// An empty code never opens; with a tap interval set, a slow tap starts the sequence over.
TEST_F(HiddenCommandTest, EmptyCodeNeverMatchesAndSlowTapsReset) {
    command->password = "";
    command->OnStart();
    Tap("123456789");
    EXPECT_EQ(matches, 0);

    command->password = "1397";
    command->maxTapInterval = 0.5f;
    command->OnStart();
    Tap("1397");
    EXPECT_EQ(matches, 1);
    Tap("139", 40);  // 0.68 s between taps
    Tap("7");
    EXPECT_EQ(matches, 1);
}
