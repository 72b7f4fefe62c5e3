/*
 * Sums the saturation of the active colour overrides found under the roots of the loaded scenes
 * into one number for the final picture.
 */
#include "engine/render/PostVolume.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Engine {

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
    // Clamping waits for the whole sum: 80 + 50 − 60 gives 70, while clamping at each step would
    // give 40.
    return sum < -100.0f ? -100.0f : sum > 100.0f ? 100.0f : sum;
}

}  // namespace Engine
