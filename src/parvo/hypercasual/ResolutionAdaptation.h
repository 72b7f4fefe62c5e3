#pragma once
// Adapts the rendering cost to the device while the game is played: three knobs (the render
// resolution as dots per inch, MSAA samples 1/2/4, one or two shadow cascades), judged after
// stretches of play from the measured frame rate. A score weighs frame rate against image
// quality; the change of frame rate per unit of quality is learnt and kept in the framework
// record, which also keeps the chosen setting so that it is applied again at every start.

#include <functional>
#include <memory>
#include <vector>

#include "engine/render/RenderPipelineSettings.h"
#include "parvo/hypercasual/SystemService.h"

namespace Parvo::HyperCasual {

class ResolutionAdaptation {
public:
    using Settings = SystemService::ResolutionSettings;

    struct Setting {
        float dpi = 0.0f;
        int msaa = 1;
        bool cascaded = false;
        friend bool operator==(const Setting&, const Setting&) = default;
    };

    // `record` is the framework record the setting and the learning live in; `save` writes it.
    ResolutionAdaptation(Settings settings, SystemService::SaveData& record, std::function<void()> save);

    // The screen in pixels and its physical dpi (taken once at start).
    void SetPhysical(int width, int height, float dpi);

    // Applies a setting to the pipeline and the render size; returns the dpi in effect (never
    // above the physical dpi). Without candidate settings it logs "解像度がありえない: " and the
    // size, and changes nothing.
    float ApplyResolution(float dpi, int msaa, bool cascaded);
    // Judges a stretch of play (milliseconds per frame) and maybe steps one notch; maxFps is the
    // display's refresh rate.
    void TryChangeResolution(double avgFrameTime, bool downOnly, double maxFps);
    void TryApplyResolution(float dpi, int msaa, bool cascaded, double fps);

    Setting UpResolution(Setting s) const;
    Setting DownResolution(Setting s) const;
    float CalcDpiScore(float dpi, int msaa, bool cascaded) const;
    float CalcResoScore(float fps, float dpi, int msaa, bool cascaded, float maxFps) const;
    static int RoundUp4(int x) { return (x + 3) / 4 * 4; }

    void SetShadowDistanceOverride(float value);
    void ClearShadowDistanceOverride() { SetShadowDistanceOverride(0.0f); }

    // The settings applied last (null before the first ApplyResolution).
    const std::shared_ptr<Engine::RenderPipelineSettings>& ActiveAsset() const { return active; }

private:
    void UpdateShadowDistance();

    Settings settings;
    SystemService::SaveData& record;
    std::function<void()> save;
    int physicalWidth = 0, physicalHeight = 0;
    float physicalDpi = 0.0f;
    float shadowDistanceOverride = 0.0f;
    std::shared_ptr<Engine::RenderPipelineSettings> active;
};

}  // namespace Parvo::HyperCasual
