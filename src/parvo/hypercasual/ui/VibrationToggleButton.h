#pragma once
// The icon vibration switch: a click flips it and shows the on or the off sprite; the owner polls
// Clicked and IsOn. Hidden on devices that cannot vibrate.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace Parvo::HyperCasual {

class VibrationToggleButton final : public Engine::Component {
public:
    // Designer settings.
    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::Image> icon;
    std::shared_ptr<Engine::Sprite> onSprite;
    std::shared_ptr<Engine::Sprite> offSprite;

    template <class Archive> void Fields(Archive& ar) {
        ar("button", button);
        ar("icon", icon);
        ar("onSprite", onSprite);
        ar("offSprite", offSprite);
    }

    void ManualStart(bool supported, bool isOn);
    void ResetClicked() { clicked = false; }
    bool Clicked() const { return clicked; }
    bool IsOn() const { return isOn; }

    void OnClick();

private:
    void ShowSprite();

    bool clicked = false;
    bool isOn = false;
};

}  // namespace Parvo::HyperCasual
