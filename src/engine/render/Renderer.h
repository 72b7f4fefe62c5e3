#pragma once
// What every drawing component shares: its materials. The shared materials are resources used
// by any number of renderers; Material() gives this renderer a private copy of the first one,
// made on first use and kept, so changes to it show here only.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace Engine {

class Renderer : public Component {
public:
    // Designer data: one material per sub-mesh; the last one serves the sub-meshes beyond.
    std::vector<std::shared_ptr<Engine::Material>> sharedMaterials;

    // The first slot; null when there is none (the renderer draws with Material::Default()).
    std::shared_ptr<Engine::Material> SharedMaterial() const;
    // Replaces the first slot; a private copy made before is given up.
    void SetSharedMaterial(std::shared_ptr<Engine::Material> material);
    // The material sub-mesh `subMesh` is drawn with, never null.
    const std::shared_ptr<Engine::Material>& MaterialFor(int subMesh) const;

    // This renderer's own copy of the first material.
    const std::shared_ptr<Engine::Material>& Material();
    bool HasPrivateMaterial() const { return ownsFirstMaterial; }

protected:
    template <class Archive> void RendererFields(Archive& ar) { ar("materials", sharedMaterials); }

private:
    bool ownsFirstMaterial = false;  // run-time state: a copy of this renderer makes its own
};

}  // namespace Engine
