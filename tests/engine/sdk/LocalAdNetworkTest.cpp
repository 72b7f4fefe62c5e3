/*
 * Checks the local ad network in two parts: how its settings are read from a JSON file, and when
 * its callbacks fire. The first test writes a settings file into a scratch data folder and loads
 * it. The second steps frames by hand and counts failure callbacks, since results come from
 * running frames and not from the calls themselves.
 */
#include "engine/sdk/LocalAdNetwork.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/EngineFixture.h"
#include "engine/sdk/ScratchDataDir.h"

using Engine::Application;
using Engine::LogType;
using Engine::Sdk::LocalAdNetwork;

namespace {

using LocalAdNetworkTest = EngineTest;

TEST_F(LocalAdNetworkTest, ReadsItsSettingsFromTheDataFolder) {
    // Must exist before LoadSettings, because its constructor points the data folder at the
    // scratch directory.
    const ScratchDataDir dir;
    dir.Write("Sdk/AdNetwork.json",
              R"({"countryCode": "CN", "fillRate": 2, "failLoads": "three", "showSeconds": 1.5, "adUnit": "x"})");
    LogRecorder log;
    const LocalAdNetwork::Settings s = LocalAdNetwork::LoadSettings();
    EXPECT_EQ(s.countryCode, "CN");
    EXPECT_EQ(s.showSeconds, 1.5);
    // A bad value spoils only its own key: countryCode and showSeconds from the same file still
    // load.
    EXPECT_EQ(s.fillRate, 1.0);
    EXPECT_EQ(s.failLoads, 0);
    EXPECT_TRUE(log.Contains(LogType::Error, "\"fillRate\" 2 is outside 0 … 1"));
    EXPECT_TRUE(log.Contains(LogType::Error, "\"failLoads\" should be a whole number"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "unknown setting \"adUnit\""));
}

TEST_F(LocalAdNetworkTest, CallbacksArriveOnLaterFramesAndNeverNameTheAdUnitInTheLog) {
    LogRecorder log;
    LocalAdNetwork network({.initializationSeconds = 0.0, .fillRate = 0.0, .loadSeconds = 0.25});
    int loadFailures = 0, displayFailures = 0;
    network.InterstitialLoadFailed.Add([&](const std::string&, const auto&) { ++loadFailures; });
    network.InterstitialDisplayFailed.Add([&](const std::string&, const auto&, const auto&) { ++displayFailures; });
    network.LoadInterstitial("secret-unit");  // before initialisation: fails
    EXPECT_EQ(loadFailures, 0) << "never inside the call";
    network.Initialize();
    RunFrames(1);
    EXPECT_EQ(loadFailures, 1);
    EXPECT_TRUE(network.IsInitialized());
    network.LoadInterstitial("secret-unit");
    // At 60 frames a second the 0.25 s load takes 15 frames, so after 14 the count must not have
    // moved.
    RunFrames(14);
    EXPECT_EQ(loadFailures, 1);
    RunFrames(1);
    EXPECT_EQ(loadFailures, 2) << "a fill rate of 0 never fills";
    network.ShowInterstitial("secret-unit", "p");
    RunFrames(1);
    EXPECT_EQ(displayFailures, 1) << "showing with nothing loaded fails to display";
    network.ShowMediationDebugger();
    for (const auto& [type, line] : log.lines) EXPECT_EQ(line.find("secret-unit"), std::string::npos) << line;
}

}  // namespace
