#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/EngineFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"

using namespace Engine;

namespace {

struct Shape {
    float seconds = 0.0f;
    float crossingsPerSecond = 0.0f;  // brightness: thuds are low, swishes and rings high
};

Shape Measure(const AudioClip& clip) {
    const auto& s = clip.Samples();
    // Crossings with hysteresis, so the quiet tail's noise does not count.
    constexpr int threshold = 1000;
    int crossings = 0, side = 0;
    for (auto v : s) {
        const int now = v > threshold ? 1 : v < -threshold ? -1 : side;
        if (now != side && side != 0) ++crossings;
        side = now;
    }
    return {clip.Length(), crossings / clip.Length()};
}

}  // namespace

// The build's clips: every name the game plays, each with the character of its event.
TEST(GeneratedClips, EveryEventHasAClipThatSoundsLikeIt) {
    Resources::Reset();  // the default roots: the generated assets first
    const struct {
        const char* name;
        float minSeconds, maxSeconds;
        float minCrossings, maxCrossings;
    } cases[] = {
        {"刀で斬る2", 0.3f, 0.6f, 2500.0f, 8000.0f},         // slash: bright swish and ring
        {"ナイフを投げる", 0.3f, 0.6f, 1000.0f, 4000.0f},      // throw: airy whoosh
        {"刀で打ち合う3", 0.6f, 1.2f, 1500.0f, 6000.0f},       // clang: long metallic ring
        {"弓矢が刺さる", 0.15f, 0.4f, 150.0f, 1500.0f},        // impale: tick and thunk
        {"男性の悲鳴", 0.8f, 1.5f, 800.0f, 2500.0f},           // scream: a long voiced cry
        {"シャキーン1", 0.9f, 1.6f, 1200.0f, 4000.0f},         // clear: shing and arpeggio
        {"決定ボタンを押す9", 0.05f, 0.2f, 2000.0f, 4000.0f},  // click: short high blips
        {"キャンセル4", 0.05f, 0.25f, 500.0f, 1200.0f},        // cancel: short lower blips
        {"ロボットを殴る1", 0.3f, 0.8f, 150.0f, 1000.0f},      // punch on metal
        {"壁をドンと叩く", 0.2f, 0.6f, 50.0f, 300.0f},         // thud: low
        {"軽いキック1", 0.1f, 0.3f, 80.0f, 400.0f},           // kick: short low thump
        {"火炎魔法1", 0.6f, 1.2f, 600.0f, 2500.0f},            // fire: roaring noise
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = Resources::Load<AudioClip>(std::string("Sounds/") + c.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Name(), c.name);
        const Shape shape = Measure(*clip);
        EXPECT_GE(shape.seconds, c.minSeconds);
        EXPECT_LE(shape.seconds, c.maxSeconds);
        EXPECT_GE(shape.crossingsPerSecond, c.minCrossings);
        EXPECT_LE(shape.crossingsPerSecond, c.maxCrossings);
        int peak = 0;
        for (auto v : clip->Samples()) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 20000);  // normalised, far from silence
    }
    Resources::Reset();
}
