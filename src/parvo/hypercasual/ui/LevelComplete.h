#pragma once
// The level-complete banner: it pops in to full size while a glow behind it grows past it and
// fades out. Hidden when its scene starts; with `autoUpdate` it steps itself every frame on the
// scaled frame time.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace Parvo::HyperCasual {

class LevelComplete final : public Engine::Component {
public:
    // Designer settings; the speeds are rates per second.
    bool autoUpdate = true;
    bool animationEnabled = true;
    float mainScaleSpeed = 16.0f;
    float backScaleSpeed = 12.0f;
    float backMaxScale = 1.2f;
    float backAlphaDecaySpeed = 4.0f;
    Engine::Ref<Engine::Image> back;  // the glow behind the banner
    Engine::Ref<Engine::Image> main;  // the banner

    template <class Archive> void Fields(Archive& ar) {
        ar("autoUpdate", autoUpdate);
        ar("animationEnabled", animationEnabled);
        ar("mainScaleSpeed", mainScaleSpeed);
        ar("backScaleSpeed", backScaleSpeed);
        ar("backMaxScale", backMaxScale);
        ar("backAlphaDecaySpeed", backAlphaDecaySpeed);
        ar("back", back);
        ar("main", main);
    }

    LevelComplete();

    void Show();
    void Hide();
    void ManualUpdate(float deltaTime);
    void SetEnableAnimation(bool enabled) { animationEnabled = enabled; }

    void OnStart() override { Hide(); }
    void OnFrameStep() override;
};

}  // namespace Parvo::HyperCasual
