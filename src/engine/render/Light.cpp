/*
 * Takes a light's direction from its transform's rotation, and finds the light to use by walking
 * scenes and their roots in order up to the first enabled one.
 */
#include "engine/render/Light.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

Vector3 Light::Direction() const { return Math::Forward(GetTransform().Rotation()); }

Light* Light::Active() {
    std::vector<Light*> lights;
    for (std::size_t s = 0; s < World::SceneCount(); ++s) {
        Scene& scene = World::GetSceneAt(s);
        for (std::size_t i = 0; i < scene.RootCount(); ++i) {
            scene.GetRoot(i)->GetComponentsInChildren(lights);
            // The shadows flag plays no part here: an enabled light without shadows is still
            // returned.
            for (Light* l : lights)
                if (l->Enabled()) return l;
        }
    }
    return nullptr;
}

}  // namespace Engine
