#pragma once
// The on-screen banner of the ad network stand-in: a strip across the bottom of the screen, just
// above the safe area's bottom inset (the home indicator, a rounded corner), in the banner's
// background colour, with the house ad's creative in its middle. It sits above the game's and the
// framework's canvases and below a full-screen ad; a press on it is a banner click and never
// reaches the game.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {
class Image;
class RectTransform;
}

namespace Engine::Sdk {

class StandInBanner final : public Component {
public:
    static constexpr int SortingOrder = 29000;
    // Canvas units (the 1080-wide reference): 50 dp on a 360 dp-wide phone.
    static constexpr float Height = 150.0f;

    // The banner, shown at once.
    static StandInBanner* Open(const Color& background, const std::string& label, std::function<void()> onClick);
    void Dismiss();

    void SetBackground(const Color& color);
    // The strip's rectangle, for tests and pictures.
    const RectTransform* Strip() const { return strip.Get(); }

    StandInBanner() { SetHooks(Hook::FrameStep); }
    void OnFrameStep() override;

private:
    void FitAboveBottomInset();

    Ref<RectTransform> strip;
    Ref<Image> background;
};

}  // namespace Engine::Sdk
