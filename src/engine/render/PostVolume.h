#pragma once
// Full-screen post-processing of the picture. Its profile may hold a colour-grading override,
// whose saturation runs from −100 (grey) through 0 (unchanged) to 100 (twice as colourful);
// the renderer applies the overrides of every enabled volume on an active object.

#include "engine/core/Component.h"

namespace Engine {

class ColorAdjustments {
public:
    bool active = true;
    float saturation = 0.0f;

    template <class Archive> void Fields(Archive& ar) {
        ar("active", active);
        ar("saturation", saturation);
    }

    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }
    float Saturation() const { return saturation; }
    // Clamped to [−100, 100].
    void SetSaturation(float value) { saturation = value < -100.0f ? -100.0f : value > 100.0f ? 100.0f : value; }
};

class PostVolume final : public Component {
public:
    bool hasColorAdjustments = true;  // whether the profile holds the override
    ColorAdjustments colorAdjustments;

    template <class Archive> void Fields(Archive& ar) {
        ar("hasColorAdjustments", hasColorAdjustments);
        ar("colorAdjustments", colorAdjustments);
    }

    // The profile's colour-grading override; null when the profile has none.
    ColorAdjustments* TryGetColorAdjustments() { return hasColorAdjustments ? &colorAdjustments : nullptr; }
    // The saturation of every enabled volume on an active object with an active override, added
    // and clamped to [−100, 100].
    static float SceneSaturation();
};

}  // namespace Engine
