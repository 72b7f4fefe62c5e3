#pragma once
// Swaps the additive lighting scene between levels: the new scene ("Lighting_<name>") is loaded
// beside the game scene and made active, so its environment and light apply, the previous one
// is unloaded, and the game scene's default light is switched off. A scene that does not exist
// changes nothing.

#include <string>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"

namespace Parvo {

class LightingSceneLoader {
public:
    // A routine across frames; loading the current scene again finishes at once.
    Engine::Coroutine CoLoad(std::string name, Engine::Light* defaultLight);

    const Engine::SceneHandle& CurrentScene() const { return currentScene; }
    const std::string& CurrentSceneName() const { return currentSceneName; }

private:
    Engine::SceneHandle currentScene;
    std::string currentSceneName;
};

}  // namespace Parvo
