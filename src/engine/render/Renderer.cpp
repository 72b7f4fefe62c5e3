/*
 * Manages a renderer's material slots: lookups fall back to the default material, and the first
 * slot can be swapped for a private copy. The ownership flag tells whether that copy has been
 * made.
 */
#include "engine/render/Renderer.h"

namespace Engine {

std::shared_ptr<Engine::Material> Renderer::SharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Engine::Material> material) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(material));
    else sharedMaterials.front() = std::move(material);
    // Clearing the flag makes the next Material() call copy the new material instead of handing
    // out the shared one.
    ownsFirstMaterial = false;
}

const std::shared_ptr<Engine::Material>& Renderer::MaterialFor(int subMesh) const {
    if (sharedMaterials.empty()) {
        // Static because the function returns a reference, which must outlive the call.
        static const std::shared_ptr<Engine::Material> fallback = Engine::Material::Default();
        return fallback;
    }
    // With two materials, sub-meshes 0, 1 and 5 use slots 0, 1 and 1; a negative index uses slot
    // 0.
    const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(std::max(subMesh, 0)), sharedMaterials.size() - 1);
    const auto& material = sharedMaterials[index];
    if (!material) {
        static const std::shared_ptr<Engine::Material> fallback = Engine::Material::Default();
        return fallback;
    }
    return material;
}

const std::shared_ptr<Engine::Material>& Renderer::Material() {
    if (!ownsFirstMaterial) {
        const std::shared_ptr<Engine::Material> source = SharedMaterial() ? SharedMaterial() : Engine::Material::Default();
        // The copy takes over the first slot, so later lookups through SharedMaterial() and
        // MaterialFor(0) return it too.
        auto copy = std::make_shared<Engine::Material>(*source);
        if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(copy));
        else sharedMaterials.front() = std::move(copy);
        ownsFirstMaterial = true;
    }
    return sharedMaterials.front();
}

}  // namespace Engine
