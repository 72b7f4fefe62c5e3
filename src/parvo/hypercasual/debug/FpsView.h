#pragma once
// The on-screen frame-rate view: the smoothed average rate, a rate dominated by the slowest
// frames (the mean of the frame time raised to `spikePower`), the screen and render settings,
// the interstitial timer and the physics rate, in a panel inside the screen's safe area. Stepped
// by the engine every frame.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Parvo::HyperCasual {

class SystemService;

class FpsView final : public Engine::Component {
public:
    static constexpr const char* templatePath = "Parvo/Prefabs/FpsView";

    // Designer settings.
    Engine::Ref<Engine::Text> text;
    Engine::Ref<Engine::Graphic> background;
    float spikePower = 8.0f;
    float interpolation = 0.05f;  // share of each new frame in the averages, 0 to 1

    template <class Archive> void Fields(Archive& ar) {
        ar("text", text);
        ar("background", background);
        ar("spikePower", spikePower);
        ar("interpolation", interpolation);
    }

    FpsView();

    void Show(SystemService& service);
    void Hide();
    bool Visible() const { return text && text->Enabled(); }

    void OnFrameStep() override;

private:
    void FitToSafeArea();

    Engine::Ref<SystemService> systemService;
    float frameTime = 0.0f;
    float frameTimePowered = 0.0f;
};

}  // namespace Parvo::HyperCasual
