#include "parvo/hypercasual/debug/FpsView.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "parvo/hypercasual/SystemService.h"

namespace Parvo::HyperCasual {

FpsView::FpsView() { SetHooks(Engine::Hook::FrameStep); }

void FpsView::Show(SystemService& service) {
    systemService = Engine::Ref<SystemService>(&service);
    if (text) text->SetEnabled(true);
    if (background) background->SetEnabled(true);
    FitToSafeArea();
}

void FpsView::Hide() {
    if (text) text->SetEnabled(false);
    if (background) background->SetEnabled(false);
}

// The view spans its parent (the framework canvas) less the safe area's insets, so the panel in
// its corner never sits under a notch or a rounded corner. Refitted every frame, since the window
// can change the screen's size.
void FpsView::FitToSafeArea() {
    if (auto* rect = GetGameObject()->GetComponent<Engine::RectTransform>()) Engine::FitToScreenSafeArea(*rect);
}

void FpsView::OnFrameStep() {
    const float dt = Engine::Time::UnscaledDeltaTime();
    const float t = std::clamp(interpolation, 0.0f, 1.0f);
    // The averages start from the first frame measured, not from 0: from 0 the view read some
    // 1200 frames a second at first and took seconds to come down to the real rate.
    if (frameTime <= 0.0f && dt > 0.0f) {
        frameTime = dt;
        frameTimePowered = std::pow(dt, spikePower);
    }
    frameTime += (dt - frameTime) * t;
    frameTimePowered += (std::pow(dt, spikePower) - frameTimePowered) * t;
    if (!Visible()) return;
    FitToSafeArea();

    const SystemService* service = systemService.Get();
    text->SetText(fmt::format("AVG: {:.1f}\nSPK: {:.1f}\n{:.0f}x{:.0f}({})\nadT: {:.1f}\naa{} cs{} pFPS:{}",
                              1.0f / frameTime, 1.0f / std::pow(frameTimePowered, 1.0f / spikePower),
                              float(Engine::Screen::Width()), float(Engine::Screen::Height()),
                              service ? service->ScreenDpi() : 0.0f, service ? service->InterstitialTimer() : 0.0f,
                              service ? service->MsaaSamples() : 0, service && service->ShadowCascaded() ? "1" : "0",
                              static_cast<long>(std::nearbyint(1.0f / Engine::Time::FixedDeltaTime()))));
}

}  // namespace Parvo::HyperCasual
