#pragma once
// Draws the mesh of the MeshFilter on the same object: sub-mesh i with material i (the last
// material for the sub-meshes beyond), lit by the scene's directional light.

#include "engine/render/Renderer.h"

namespace Engine {

class MeshRenderer final : public Renderer {
public:
    bool castShadows = true;
    bool receiveShadows = true;

    template <class Archive> void Fields(Archive& ar) {
        RendererFields(ar);
        ar("castShadows", castShadows);
        ar("receiveShadows", receiveShadows);
    }
};

}  // namespace Engine
