#pragma once
// The lighting settings a scene brings with it: ambient light, fog and the sky colour. The
// environment of the active scene is the one that applies.

#include "engine/core/Math.h"

namespace Engine {

struct SceneEnvironment {
    struct Fog {
        bool enabled = false;
        Color color{0.5f, 0.5f, 0.5f, 1.0f};
        float density = 0.01f;  // exponential-squared fog

        template <class Archive> void Fields(Archive& ar) {
            ar("enabled", enabled);
            ar("color", color);
            ar("density", density);
        }
        friend bool operator==(const Fog&, const Fog&) = default;
    };

    Color ambient{0.2f, 0.2f, 0.2f, 1.0f};
    Fog fog;
    Color skybox{0.19f, 0.3f, 0.47f, 1.0f};

    template <class Archive> void Fields(Archive& ar) {
        ar("ambient", ambient);
        ar("fog", fog);
        ar("skybox", skybox);
    }
    friend bool operator==(const SceneEnvironment&, const SceneEnvironment&) = default;
};

}  // namespace Engine
