/*
 * Trades picture quality against frame rate by choosing a render dpi, an MSAA level and shadow
 * cascades. TryChangeResolution scores the current setting against one step down and one step up,
 * using a learned slope to predict their frame rates, and draws one at random weighted by score.
 * TryApplyResolution then skips an unchanged choice, or has ApplyResolution set the screen and
 * pipeline before it updates the record and saves. SetPhysical supplies the size and dpi these
 * calculations divide by, so it has to run before them.
 */
#include "parvo/hypercasual/ResolutionAdaptation.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"

namespace Parvo::HyperCasual {

ResolutionAdaptation::ResolutionAdaptation(Settings settings, SystemService::SaveData& record, std::function<void()> save)
    : settings(std::move(settings)), record(record), save(std::move(save)) {}

void ResolutionAdaptation::SetPhysical(int width, int height, float dpi) {
    physicalWidth = width;
    physicalHeight = height;
    // An unknown dpi would divide by zero: take the common phone value.
    physicalDpi = dpi > 0.0f && std::isfinite(dpi) ? dpi : 160.0f;
}

// Puts all three choices on one dpi-like scale; with MSAA 1 and no cascades the result is the dpi
// itself.
float ResolutionAdaptation::CalcDpiScore(float dpi, int msaa, bool cascaded) const {
    return dpi * std::pow(static_cast<float>(msaa), settings.resoScoreMsaaPower) * (cascaded ? settings.resoScoreCascadeFactor : 1.0f);
}

// Multiplies the share of the maximum frame rate by a quality term: full frame rate at a quality
// equal to the physical dpi scores 1, half the frame rate 0.5.
float ResolutionAdaptation::CalcResoScore(float fps, float dpi, int msaa, bool cascaded, float maxFps) const {
    return fps / maxFps * std::pow(CalcDpiScore(dpi, msaa, cascaded) / physicalDpi, settings.resolutionPremium);
}

// Climbs in a fixed order: dpi up to the physical value, then MSAA to 4, then cascades if allowed.
// With a physical dpi of 400, 380 goes to 400 and not 418. At the top it returns its input, which
// TryChangeResolution relies on.
ResolutionAdaptation::Setting ResolutionAdaptation::UpResolution(Setting s) const {
    if (s.dpi < physicalDpi) s.dpi = std::min(s.dpi * 1.1f, physicalDpi);
    else if (s.msaa < 4) s.msaa *= 2;
    else if (!s.cascaded && settings.shadowCascadeEnabled) s.cascaded = true;
    return s;
}

ResolutionAdaptation::Setting ResolutionAdaptation::DownResolution(Setting s) const {
    if (s.cascaded) s.cascaded = false;
    else if (s.msaa > 1) s.msaa /= 2;
    else s.dpi /= 1.1f;
    return s;
}

// Returns the dpi actually reached, which can differ from the one asked for. On a 1080x2400 screen
// of 400 dpi, asking for 200 gives scale 0.5 and 540x1200; with minVmin 720 the scale rises to
// 0.667, the size to 720x1600 and the result to about 267.
float ResolutionAdaptation::ApplyResolution(float dpi, int msaa, bool cascaded) {
    const float w = static_cast<float>(physicalWidth), h = static_cast<float>(physicalHeight);
    const float diagonal = std::sqrt(w * w + h * h);
    float scale = diagonal / physicalDpi * dpi / diagonal;
    float rw = scale * w, rh = scale * h;
    const float vmin = static_cast<float>(settings.minVmin);
    if (rw < rh && rw < vmin) {
        scale = vmin / w;
        rw = vmin;
        rh = scale * h;
    } else if (rh <= rw && rh < vmin) {
        scale = vmin / h;
        rh = vmin;
        rw = scale * w;
    }
    const float longer = std::max(rw, rh);
    // Raising the short side to minVmin can push the scale past 1: a 600 pixel side with minVmin
    // 720 gives 1.2, which is cut to 1.
    const float s = std::min(scale, 1.0f);

    // The smallest shadow map above the longer side, else the largest.
    int index = -1;
    std::shared_ptr<Engine::RenderPipelineSettings> asset;
    for (std::size_t i = 0; i < settings.urpAssets.size(); ++i) {
        const auto& a = settings.urpAssets[i];
        // The map must be strictly larger: with maps of 1024, 2048 and 4096, a longer side of 1600
        // takes 2048, but one of 2048 takes 4096.
        if (a && a->MainLightShadowmapResolution() > longer &&
            (!asset || a->MainLightShadowmapResolution() < asset->MainLightShadowmapResolution())) {
            asset = a;
            index = static_cast<int>(i);
        }
    }
    // This fallback leaves `index` at -1, which marks it in the log below.
    if (!asset)
        for (const auto& a : settings.urpAssets)
            if (a && (!asset || a->MainLightShadowmapResolution() > asset->MainLightShadowmapResolution())) asset = a;
    if (!asset) {
        Engine::Log::Error(fmt::format("解像度がありえない: {}", longer));
        return physicalDpi * s;
    }

    if (msaa != 1 && msaa != 2 && msaa != 4) msaa = 1;
    asset->SetMsaaSampleCount(msaa);
    asset->SetShadowCascadeCount(cascaded ? 2 : 1);
    // Only a positive override counts; zero or less falls back to the settings.
    asset->SetShadowDistance(shadowDistanceOverride > 0.0f ? shadowDistanceOverride : settings.GetShadowDistance(cascaded));
    const int width = RoundUp4(static_cast<int>(std::ceil(s * w)));
    const int height = RoundUp4(static_cast<int>(std::ceil(s * h)));
    Engine::Log::Info(fmt::format("SetReso: {}x{} physicalDpi={} settingDpi={} {}x{} scale={} shadow={} msaa={} index={} cascadeS={}",
                                  width, height, physicalDpi, dpi, w, h, s, asset->MainLightShadowmapResolution(), msaa,
                                  index, cascaded));
    Engine::Screen::SetResolution(width, height, true);
    // The screen size already carries the reduction, so the pipeline must not scale a second time.
    asset->SetRenderScale(1.0f);
    // Remembered so that UpdateShadowDistance can change the same asset later.
    active = asset;
    Engine::Graphics::SetActivePipeline(asset);
    return physicalDpi * s;
}

void ResolutionAdaptation::TryChangeResolution(double avgFrameTime, bool downOnly, double maxFpsIn) {
    if (avgFrameTime <= 0.0) return;
    // The average is in milliseconds: 20 ms gives 50 fps.
    const float fps = static_cast<float>(1000.0 / avgFrameTime);
    const float maxFps = static_cast<float>(maxFpsIn > 0.0 && std::isfinite(maxFpsIn) ? maxFpsIn : 60.0);
    const Setting c{record.renderDpi, record.msaa, record.shadowCascadeEnabled};
    Setting l = c;
    if (c.cascaded) l.cascaded = false;
    else if (c.msaa > 1) l.msaa /= 2;
    else l.dpi /= 1.1f;
    const Setting h = UpResolution(c);
    // At the top the step up equals the current setting; leaving it in would count that setting
    // twice in the draw.
    if (h == c) downOnly = true;

    if (record.prevFps <= 0.0f) record.prevFps = maxFps;
    if (record.prevRenderDpi <= 0.0f) record.prevRenderDpi = c.dpi;

    const float qc = CalcDpiScore(c.dpi, c.msaa, c.cascaded);
    const float dq = qc - CalcDpiScore(record.prevRenderDpi, record.prevMsaa, record.prevShadowCascadeEnabled);
    // Running average of fps gained or lost per quality point. If quality rose from 300 to 330
    // while fps fell from 60 to 54, the sample is -0.2; with an update ratio of 0.25 and an old
    // value of 0 this gives -0.05. When quality did not rise the sample counts as 0 and the old
    // value fades.
    record.dFpsPerReso = record.dFpsPerReso * (1.0f - settings.fpsResoRatioUpdate) +
                         (dq > 0.0f ? settings.fpsResoRatioUpdate * (fps - record.prevFps) / dq : 0.0f);
    // Held at or below 0, so the prediction does not expect higher quality to run faster.
    const float slope = std::min(record.dFpsPerReso, 0.0f);

    // The lower step has no cascades in any of its cases, so the cascade factor can be left out.
    const float ql = l.dpi * std::pow(static_cast<float>(l.msaa), settings.resoScoreMsaaPower);
    // With a slope of -0.05, 30 more quality points predict 1.5 fps less.
    const float fpsH = fps + slope * (CalcDpiScore(h.dpi, h.msaa, h.cascaded) - qc);
    const float fpsL = fps + slope * (ql - qc);
    const float sc = CalcResoScore(fps, c.dpi, c.msaa, c.cascaded, maxFps);
    const float sl = fpsL / maxFps * std::pow(ql / physicalDpi, settings.resolutionPremium);
    const float sh = CalcResoScore(fpsH, h.dpi, h.msaa, h.cascaded, maxFps);

    const double power = settings.resoScorePower;
    const double wl = std::pow(static_cast<double>(sl), power), wc = std::pow(static_cast<double>(sc), power);
    // A negative predicted frame rate with a fractional power gives NaN here; the finite test
    // below catches it.
    const double wh = downOnly ? 0.0 : std::pow(static_cast<double>(sh), power);
    const double total = wl + wc + wh;
    double pl, v;
    if (total > 0.0 && std::isfinite(total)) {
        // `pl` and `v` are cumulative bounds: weights 1, 2 and 1 give 0.25 and 0.75, so the
        // current setting holds the half between them.
        pl = wl / total;
        v = (wl + wc) / total;
    } else if (downOnly) {
        // Without usable weights the odds are even, and a `v` of 1 leaves no room for the step up.
        pl = 0.5;
        v = 1.0;
    } else {
        pl = 1.0 / 3.0;
        v = 2.0 / 3.0;
    }
    Engine::Log::Info(fmt::format("Physical {} MaxFps: {} dFps/Reso={}", physicalDpi, maxFps, slope));
    Engine::Log::Info(fmt::format("\tL: {} {} S={} P={}", fpsL, l.dpi, sl, pl));
    Engine::Log::Info(fmt::format("\tC: {} {}  S={} P={}", fps, record.renderDpi, sc, v - pl));
    Engine::Log::Info(fmt::format("\tH: {} {} S={} P={}", fpsH, h.dpi, sh, 1.0 - v));

    const double r = Engine::Random::Value();
    const Setting chosen = r < pl ? l : r < v ? c : h;
    // Stores the setting that was measured, not the one chosen, so the next call can relate the
    // change in fps to the change in quality.
    record.prevFps = fps;
    record.prevRenderDpi = c.dpi;
    record.prevMsaa = c.msaa;
    record.prevShadowCascadeEnabled = c.cascaded;
    TryApplyResolution(chosen.dpi, chosen.msaa, chosen.cascaded, fps);
}

void ResolutionAdaptation::TryApplyResolution(float dpi, int msaa, bool cascaded, double fps) {
    if (dpi == record.renderDpi && msaa == record.msaa && cascaded == record.shadowCascadeEnabled) return;
    const float oldDpi = record.renderDpi;
    const int oldMsaa = record.msaa;
    const bool oldCascaded = record.shadowCascadeEnabled;
    // Records the dpi that was reached, so later steps start from the real value.
    record.renderDpi = ApplyResolution(dpi, msaa, cascaded);
    Engine::Log::Info(fmt::format("TryApplyResolution: fps={:.2f} dpi: {} -> {} aa: {} -> {} shadow: {} -> {}", fps, oldDpi,
                                  record.renderDpi, oldMsaa, msaa, oldCascaded, cascaded));
    record.msaa = msaa;
    record.shadowCascadeEnabled = cascaded;
    // Comes last, when all three fields of the new setting are in the record.
    if (save) save();
}

void ResolutionAdaptation::SetShadowDistanceOverride(float value) {
    shadowDistanceOverride = value;
    UpdateShadowDistance();
}

void ResolutionAdaptation::UpdateShadowDistance() {
    // Before the first applied resolution there is no asset to change; the override is kept and
    // ApplyResolution uses it then.
    if (!active) return;
    active->SetShadowDistance(shadowDistanceOverride > 0.0f ? shadowDistanceOverride
                                                            : settings.GetShadowDistance(record.shadowCascadeEnabled));
    Engine::Graphics::SetActivePipeline(active);
}

}  // namespace Parvo::HyperCasual
