/*
 * Checks how a wanted dpi, multisample count and cascade flag become a render size and a pipeline,
 * and how measured frame times move that choice. ApplyResolution sets the screen and the active
 * pipeline and returns the dpi really in effect. UpResolution and DownResolution compute
 * neighbouring settings, and TryChangeResolution uses the frame time to pick one, writes it to the
 * shared save record and calls the save callback. The tests read that record and count the saves.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "parvo/hypercasual/ResolutionAdaptation.h"

using Parvo::HyperCasual::ResolutionAdaptation;
using Parvo::HyperCasual::SystemService;

namespace {

// A portrait phone: 1080 × 2340 pixels at 420 dpi, three pipeline settings by shadow-map size.
class ResolutionAdaptationTest : public EngineTest {
protected:
    // The adaptation works on the fixture's own record, so tests can prepare it beforehand and
    // read the outcome from it. The callback only counts, which shows when a save was asked for.
    ResolutionAdaptationTest() : adaptation(MakeSettings(), record, [this] { ++saves; }) {
        adaptation.SetPhysical(1080, 2340, 420.0f);
    }
    static ResolutionAdaptation::Settings MakeSettings() {
        ResolutionAdaptation::Settings s;
        // The sizes are out of order on purpose of the checks below: the right pipeline has to be
        // found by its shadow-map size, not by its place in the list.
        for (int size : {4096, 1024, 2048}) s.urpAssets.push_back(std::make_shared<Engine::RenderPipelineSettings>(size));
        return s;
    }

    // Members are built in the order they are declared, so the record and the counter must stay
    // above the adaptation that refers to them.
    SystemService::SaveData record{250.0f, false};
    int saves = 0;
    ResolutionAdaptation adaptation;
};

TEST_F(ResolutionAdaptationTest, AppliesTheRenderSizeThePipelineAndTheDpiInEffect) {
    // At 250 dpi the width is 1080 * 250 / 420 = 642.9, rounded up to 644, and the height 1392.9
    // becomes 1396. At 150 dpi the width would be 386, so it is held at 480, the height follows as
    // 1040 and the dpi in effect is 186.7. In each row the shadow map is the smallest listed size
    // not below the longer side: 1040 and 1396 take 2048, 2340 takes 4096.
    const struct { float dpi; int msaa; bool cascaded; int width, height; float applied; int shadowMap; int usedMsaa; float distance; } cases[] = {
        {250, 2, false, 644, 1396, 250, 2048, 2, 64},
        {150, 4, true, 480, 1040, 420.0f * 480 / 1080, 2048, 4, 256},   // the shorter side kept at 480
        {600, 3, false, 1080, 2340, 420, 4096, 1, 64},                  // above physical: full size; msaa 3 → 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_NEAR(adaptation.ApplyResolution(c.dpi, c.msaa, c.cascaded), c.applied, 1e-3f);
        EXPECT_EQ(Engine::Screen::RenderWidth(), c.width);
        EXPECT_EQ(Engine::Screen::RenderHeight(), c.height);
        const auto& active = Engine::Graphics::ActivePipeline();
        EXPECT_EQ(active, adaptation.ActiveAsset());
        EXPECT_EQ(active->MainLightShadowmapResolution(), c.shadowMap);
        EXPECT_EQ(active->MsaaSampleCount(), c.usedMsaa);
        EXPECT_EQ(active->ShadowCascadeCount(), c.cascaded ? 2 : 1);
        EXPECT_FLOAT_EQ(active->ShadowDistance(), c.distance);
    }
    // Rounding goes up to a multiple of 4, and a value that already is one stays as it is.
    EXPECT_EQ(ResolutionAdaptation::RoundUp4(641), 644);
    EXPECT_EQ(ResolutionAdaptation::RoundUp4(644), 644);

    // The override reaches the active pipeline at once, without another ApplyResolution. Clearing
    // it brings back 64, the distance of the last row, which had no cascades.
    adaptation.SetShadowDistanceOverride(30.0f);
    EXPECT_FLOAT_EQ(Engine::Graphics::ActivePipeline()->ShadowDistance(), 30.0f);
    adaptation.ClearShadowDistanceOverride();
    EXPECT_FLOAT_EQ(Engine::Graphics::ActivePipeline()->ShadowDistance(), 64.0f);
}

TEST_F(ResolutionAdaptationTest, NotchesUpAndDown) {
    using S = ResolutionAdaptation::Setting;
    // Going up, the dpi grows by a factor of 1.1 up to the physical 420, then multisampling
    // doubles up to 4, then cascades come on. Going down undoes this in reverse, so 400 dpi with
    // msaa 2 loses multisampling before any dpi. From 400 the step up would be 440 and is cut to
    // 420.
    const struct { S from, up, down; } cases[] = {
        {{250, 1, false}, {275, 1, false}, {250 / 1.1f, 1, false}},
        {{400, 2, false}, {420, 2, false}, {400, 1, false}},
        {{420, 2, false}, {420, 4, false}, {420, 1, false}},
        {{420, 4, false}, {420, 4, true}, {420, 2, false}},
        {{420, 4, true}, {420, 4, true}, {420, 4, false}},  // the top notch
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.dpi);
        const S up = adaptation.UpResolution(c.from), down = adaptation.DownResolution(c.from);
        EXPECT_NEAR(up.dpi, c.up.dpi, 1e-3f);
        EXPECT_EQ(up.msaa, c.up.msaa);
        EXPECT_EQ(up.cascaded, c.up.cascaded);
        EXPECT_NEAR(down.dpi, c.down.dpi, 1e-3f);
        EXPECT_EQ(down.msaa, c.down.msaa);
        EXPECT_EQ(down.cascaded, c.down.cascaded);
    }
    // Multisampling counts with its eighth root and cascades add 5 percent: 420 * 1.189 * 1.05 is
    // about 524.4.
    EXPECT_NEAR(adaptation.CalcDpiScore(420, 4, true), 420 * std::pow(4.0f, 0.125f) * 1.05f, 1e-3f);
    EXPECT_NEAR(adaptation.CalcResoScore(30, 420, 1, false, 60), 0.5f, 1e-6f);
}

TEST_F(ResolutionAdaptationTest, SlowFramesStepDownAndTheChoiceIsStored) {
    record.renderDpi = 420.0f;
    record.dFpsPerReso = -1.0f;  // learnt before: each unit of quality costs a frame per second
    // A frame time of 50 ms means 20 fps against a target of 60, so the setting drops one notch,
    // from 420 to about 381.8 dpi. The setting and rate it was judged by are kept as the previous
    // ones.
    adaptation.TryChangeResolution(1000.0 / 20.0, false, 60.0);
    EXPECT_NEAR(record.renderDpi, 420.0f / 1.1f, 1e-2f);
    EXPECT_EQ(saves, 1);
    EXPECT_FLOAT_EQ(record.prevFps, 20.0f);
    EXPECT_FLOAT_EQ(record.prevRenderDpi, 420.0f);
    // The old value decays by half; the stored previous setting (msaa 0 in a new record) scores 0,
    // so the drop from 60 to 20 fps over 420 units of quality is learnt too.
    EXPECT_FLOAT_EQ(record.dFpsPerReso, -0.5f + 0.5f * (20.0f - 60.0f) / 420.0f);

    // Asking for the current setting changes and saves nothing.
    adaptation.TryApplyResolution(record.renderDpi, record.msaa, record.shadowCascadeEnabled, 20.0);
    EXPECT_EQ(saves, 1);
    // No frame time: no judgement.
    adaptation.TryChangeResolution(0.0, false, 60.0);
    EXPECT_EQ(saves, 1);
}

TEST_F(ResolutionAdaptationTest, FastFramesAtTheTopNotchStay) {
    record.renderDpi = 420.0f;
    record.msaa = 4;
    record.shadowCascadeEnabled = true;
    // At the top notch the next setting up equals the current one, so even repeated calls on
    // target have nothing to apply or save.
    for (int i = 0; i < 5; ++i) adaptation.TryChangeResolution(1000.0 / 60.0, false, 60.0);
    EXPECT_EQ(record.msaa, 4);
    EXPECT_TRUE(record.shadowCascadeEnabled);
    EXPECT_FLOAT_EQ(record.renderDpi, 420.0f);
    EXPECT_EQ(saves, 0);
}

TEST(ResolutionAdaptation, WithoutPipelineSettingsItSaysSoAndChangesNothing) {
    SystemService::SaveData record;
    // Both the pipeline list and the save callback are empty here.
    ResolutionAdaptation adaptation({}, record, {});
    adaptation.SetPhysical(1080, 2340, 420.0f);
    // This test does not use the engine fixture, so it resets the graphics state itself before
    // noting which pipeline is active.
    Engine::Graphics::Reset();
    const auto before = Engine::Graphics::ActivePipeline();
    // The dpi is still worked out and returned; only the pipeline stays untouched.
    EXPECT_NEAR(adaptation.ApplyResolution(250, 1, false), 250.0f, 1e-3f);
    EXPECT_EQ(Engine::Graphics::ActivePipeline(), before);
}

}  // namespace
