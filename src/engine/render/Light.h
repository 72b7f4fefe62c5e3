#pragma once
// A directional light along its object's forward axis (+z). The first enabled light on an
// active object that casts shadows gets the shadow map; lights of additive lighting scenes
// count like the game scene's.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Light final : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;

    template <class Archive> void Fields(Archive& ar) {
        ar("color", color);
        ar("intensity", intensity);
        ar("shadows", shadows);
    }

    // Towards where the light goes, in world space.
    Vector3 Direction() const;

    // The light the renderer uses: the first enabled one on an active object, scenes in load
    // order (the game scene first); null when there is none.
    static Light* Active();
};

}  // namespace Engine
