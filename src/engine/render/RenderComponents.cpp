// Registration and small definitions of the render data components.
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostVolume.h"
#include "engine/render/ReflectionProbe.h"

// The registrations stand outside the namespace, so each type is written with its full name beside
// the name it is registered under.
STARCUT_REGISTER_COMPONENT(Engine::MeshRenderer, "MeshRenderer")
STARCUT_REGISTER_COMPONENT(Engine::LineRenderer, "LineRenderer")
STARCUT_REGISTER_COMPONENT(Engine::Light, "Light")
STARCUT_REGISTER_COMPONENT(Engine::ReflectionProbe, "ReflectionProbe")
STARCUT_REGISTER_COMPONENT(Engine::PostVolume, "PostVolume")

namespace Engine {

// The direction comes from the rotation alone: turning the object turns the light, and moving it
// changes nothing here.
Vector3 Light::Direction() const { return Math::Forward(GetTransform().Rotation()); }

// Walks scene by scene and root by root; a volume counts when it is enabled, holds the override
// and that override is active.
float PostVolume::SceneSaturation() {
    float sum = 0.0f;
    for (std::size_t s = 0; s < World::SceneCount(); ++s) {
        Scene& scene = World::GetSceneAt(s);
        for (std::size_t i = 0; i < scene.RootCount(); ++i) {
            std::vector<PostVolume*> volumes;
            scene.GetRoot(i)->GetComponentsInChildren(volumes);
            for (PostVolume* v : volumes)
                if (v->Enabled() && v->hasColorAdjustments && v->colorAdjustments.active) sum += v->colorAdjustments.saturation;
        }
    }
    // With no volume counted the sum stays 0, which leaves the colours unchanged.
    return sum < -100.0f ? -100.0f : sum > 100.0f ? 100.0f : sum;
}

}  // namespace Engine
