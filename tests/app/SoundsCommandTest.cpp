/*
 * Runs the sounds command in-process and checks its table of levels and its messages for clips it
 * cannot use. Run empties both streams before each call, and the tests read the printed rows back
 * as text.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/Starcut.h"
#include "engine/audio/Audio.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/Resources.h"
#include "engine/sdk/ScratchDataDir.h"

namespace {

class SoundsCommandTest : public EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        Engine::Audio::Close();
    }
    int Run(std::vector<std::string> args) {
        out.str({});
        err.str({});
        return Starcut::Run(args, out, err);
    }
    std::ostringstream out, err;
};

}  // namespace

TEST_F(SoundsCommandTest, MeasuresEveryBuiltClipAsTheSoundManagerMixesIt) {
    ASSERT_EQ(Run({"sounds"}), 0) << err.str();
    const std::string text = out.str();
    for (const char* name : {"刀で斬る2", "男性の悲鳴", "シャキーン1", "壁をドンと叩く"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    // The clips peak at 0.8 of full scale (−1.9 dB); mixed at 0 dB and resampled to the output's
    // rate, the sharpest ones lose a little of their peak.
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);  // header
    int rows = 0;
    while (std::getline(lines, line)) {
        float seconds = 0.0f, peak = 0.0f, rms = 0.0f;
        // A row starts with its three numbers and the name follows. The header would not scan, so
        // it is read off before the loop.
        ASSERT_EQ(std::sscanf(line.c_str(), "%f %f %f", &seconds, &peak, &rms), 3) << line;
        EXPECT_LE(peak, -1.5f) << line;
        EXPECT_GE(peak, -4.5f) << line;
        EXPECT_LT(rms, peak) << line;
        ++rows;
    }
    // The loop would pass with no rows at all, so the count is checked as well.
    EXPECT_EQ(rows, 12);
}

TEST_F(SoundsCommandTest, NamesMayCarryTheirExtensionAndFailuresSayWhy) {
    ScratchDataDir broken;
    // The name resolves to a file, but its content cannot be decoded, which separates "cannot
    // load" from "no such clip".
    broken.Write("Sounds/Broken.wav", "RIFF, but not a sound");
    EXPECT_EQ(Run({"--assets", broken.Path().string(), "sounds", "刀で斬る2.wav", "NoSuchClip", "Broken.WAV"}), 1);
    const std::string text = out.str();
    // The line break straight after the name shows that ".wav" was taken off. The clip is still
    // found with --assets given, so that folder adds to the shipped ones.
    EXPECT_NE(text.find("  刀で斬る2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("NoSuchClip (no such clip: Sounds/NoSuchClip.wav not found"), std::string::npos) << text;
    EXPECT_NE(text.find("Broken (cannot load: Resources: cannot load "), std::string::npos) << text;
    EXPECT_NE(text.find("Broken.wav: not a sound file"), std::string::npos) << text;
    EXPECT_EQ(Run({"sounds", "--loud"}), 2);
}
