#pragma once
// A sliding on/off switch: a press flips it, and every step the knob slides toward the matching
// end while the background blends from the off colour to the on colour with it.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"

namespace Parvo::HyperCasual {

class ToggleButton final : public Engine::Component, public Engine::IPointerDownHandler {
public:
    // Designer settings.
    Engine::Ref<Engine::Image> baseImage;   // the background, tinted by state
    Engine::Ref<Engine::Image> innerImage;  // the sliding knob
    Engine::Color offBaseColor{0.5f, 0.5f, 0.5f, 1.0f};
    Engine::Color onBaseColor{0.0f, 1.0f, 0.0f, 1.0f};
    float moveWidth = 64.0f;     // knob travel (canvas units)
    float moveDuration = 0.25f;  // seconds for a full slide

    template <class Archive> void Fields(Archive& ar) {
        ar("baseImage", baseImage);
        ar("innerImage", innerImage);
        ar("offBaseColor", offBaseColor);
        ar("onBaseColor", onBaseColor);
        ar("moveWidth", moveWidth);
        ar("moveDuration", moveDuration);
    }

    // Sets the state with the knob already at its end.
    void ManualStart(bool initiallyOn);
    void ManualUpdate(float deltaTime);
    void Hide() { Owner().SetActive(false); }
    bool Visible() const { return Owner().ActiveSelf(); }
    bool On() const { return on; }
    float NormalizedPosition() const { return normalizedPosition; }

    // The release does nothing.
    void OnPointerDown(Engine::PointerEventData& eventData) override { on = !on; }

private:
    void Apply();

    float normalizedPosition = 0.0f;  // 0 = off end, 1 = on end
    bool on = false;
};

}  // namespace Parvo::HyperCasual
