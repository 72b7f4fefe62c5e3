/*
 * Checks how a vibrator turns weak, strong and default requests into plug-in calls, using a
 * plug-in that records what reaches it. Time moves only when a test advances the wall clock, so
 * the minimum gap between vibrations can be tested exactly. Other tests cover a plug-in that
 * throws and replacing the shared instance.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/sdk/LocalVibrationPlugin.h"
#include "engine/sdk/VibrationPlugin.h"
#include "parvo/hypercasual/DataDirFixture.h"
#include "parvo/hypercasual/Vibrator.h"

using namespace Engine;
using Parvo::HyperCasual::Vibrator;

namespace {

// Records each call as it arrives; fails every call when asked to.
struct RecordingPlugin final : Sdk::VibrationPlugin {
    bool hasVibrator = true;
    bool failing = false;
    std::vector<int> calls;  // milliseconds, -1 for the default vibration
    bool HasVibrator() override { return hasVibrator; }
    void Vibrate(int milliseconds) override {
        calls.push_back(milliseconds);
        // Thrown after recording, so a failed call still shows up in calls.
        if (failing) throw std::runtime_error("motor jammed");
    }
    // Goes through Vibrate so that the default vibration is recorded and can fail in the same way.
    void VibrateDefault() override { Vibrate(-1); }
};

class VibratorTest : public DataDirTest {
protected:
    std::shared_ptr<RecordingPlugin> plugin = std::make_shared<RecordingPlugin>();
};

}  // namespace

TEST_F(VibratorTest, VibrationsCloserThanTheIntervalAreDropped) {
    // The limit is inclusive: after 0.124 s the second call is dropped, after 0.125 s it goes
    // through.
    const struct { double gap; std::size_t vibrations; } cases[] = {{0.1, 1}, {0.124, 1}, {0.125, 2}, {0.2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        Vibrator vibrator(plugin);
        // The plug-in is shared by all four cases, so the count must start from zero in each.
        plugin->calls.clear();
        vibrator.VibrateWeak();
        WallClock::Advance(c.gap);
        vibrator.VibrateWeak();
        EXPECT_EQ(plugin->calls.size(), c.vibrations);
        WallClock::Advance(1.0);
    }
}

TEST_F(VibratorTest, WeakStrongAndDefaultAskThePluginForTheirLengths) {
    Vibrator vibrator(plugin);
    EXPECT_TRUE(vibrator.Enabled());
    vibrator.VibrateWeak();
    // 0.2 s is longer than the 0.125 s interval; without these steps the next call would be
    // dropped.
    WallClock::Advance(0.2);
    vibrator.VibrateStrong();
    WallClock::Advance(0.2);
    vibrator.VibrateDefault();
    WallClock::Advance(0.2);
    // Changed on a live vibrator, the length applies from the next weak call: 30 instead of 16.
    vibrator.AndroidWeakDuration = 30;
    vibrator.VibrateWeak();
    EXPECT_EQ(plugin->calls, (std::vector<int>{16, 125, -1, 30}));

    plugin->hasVibrator = false;
    EXPECT_FALSE(Vibrator(plugin).Enabled());
}

TEST_F(VibratorTest, AFailingPluginIsLoggedAndReportedAndTheCallerGoesOn) {
    LogRecorder log;
    plugin->failing = true;
    Vibrator vibrator(plugin);
    std::vector<std::string> errors;
    vibrator.OnError = [&errors](const std::exception& e) { errors.push_back(e.what()); };
    vibrator.VibrateStrong();
    // The log line carries a prefix, while OnError gets the exception's bare text.
    EXPECT_TRUE(log.Contains(LogType::Error, "Vibrator: motor jammed"));
    EXPECT_EQ(errors, std::vector<std::string>{"motor jammed"});

    // The local plug-in with its failure switch on, and with rumble switched off.
    Sdk::LocalVibrationPlugin::Settings failing;
    failing.failing = true;
    Sdk::LocalVibrationPlugin off({.gamepadRumble = false});
    EXPECT_FALSE(off.HasVibrator());
    EXPECT_THROW(Sdk::LocalVibrationPlugin(failing).Vibrate(10), std::runtime_error);
    EXPECT_THROW(off.VibrateDefault(), std::runtime_error);
}

TEST_F(VibratorTest, TheSharedInstanceCanBeReplaced) {
    Vibrator::SetInstance(std::make_unique<Vibrator>(plugin));
    Vibrator::Instance().VibrateWeak();
    EXPECT_EQ(plugin->calls, std::vector<int>{16});
    // The instance is static and would otherwise carry this test's plug-in into later tests.
    Vibrator::SetInstance(nullptr);
}
