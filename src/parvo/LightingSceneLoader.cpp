/*
 * Loads the new scene fully before touching the old one, so an early exit leaves the current
 * scene, its name and the default light as they were.
 */
#include "parvo/LightingSceneLoader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scenes.h"

namespace Parvo {

Engine::Coroutine LightingSceneLoader::CoLoad(std::string name, Engine::Light* defaultLight) {
    if (currentSceneName == name) co_return;
    // The light is held by handle: it may be destroyed while the scene loads.
    const Engine::Ref<Engine::Light> light(defaultLight);
    const auto operation = Engine::Scenes::LoadAdditiveAsync(name);
    if (!operation) co_return;
    co_await operation;
    const Engine::SceneHandle scene = Engine::Scenes::GetByName(name);
    if (!scene.IsValid() || !scene.IsLoaded()) co_return;
    // Reached only once the replacement is valid and loaded; the unload is started but not
    // awaited.
    if (currentScene.IsValid()) Engine::Scenes::UnloadAsync(currentScene);
    Engine::Scenes::SetActive(scene);
    currentScene = scene;
    currentSceneName = name;
    if (Engine::Light* l = light.Get()) l->SetEnabled(false);
}

}  // namespace Parvo
