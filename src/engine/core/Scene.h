#pragma once
// A loaded scene: its root objects and its environment. Scenes are owned by the world; hold one
// through a SceneHandle, which reads as unloaded once the scene is gone instead of dangling.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneEnvironment.h"

namespace Engine {

class GameObject;

class Scene : public std::enable_shared_from_this<Scene> {
public:
    explicit Scene(std::string name) : name(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    // False while an asynchronous load is still on its way.
    bool IsLoaded() const { return loaded; }
    std::size_t RootCount() const { return roots.size(); }
    GameObject* GetRoot(std::size_t index) const { return roots.at(index).get(); }
    const SceneEnvironment& Environment() const { return environment; }
    void SetEnvironment(const SceneEnvironment& value) { environment = value; }

private:
    friend class World;
    friend class GameObject;
    friend class Scenes;
    std::string name;
    bool loaded = true;
    SceneEnvironment environment;
    std::vector<std::unique_ptr<GameObject>> roots;
};

// A weak handle to a scene. A default handle is invalid; a handle whose scene was unloaded is
// invalid and unloaded too, and keeps the name it had.
class SceneHandle {
public:
    SceneHandle() = default;
    explicit SceneHandle(Scene& scene) : scene(scene.weak_from_this()), name(scene.Name()) {}

    // The scene still exists: loaded, or on its way.
    bool IsValid() const { return !scene.expired(); }
    bool IsLoaded() const {
        const auto s = scene.lock();
        return s && s->IsLoaded();
    }
    const std::string& Name() const { return name; }
    // Null once the scene is unloaded.
    Scene* Get() const { return scene.lock().get(); }

    friend bool operator==(const SceneHandle& a, const SceneHandle& b) {
        return !a.scene.owner_before(b.scene) && !b.scene.owner_before(a.scene);
    }

private:
    std::weak_ptr<Scene> scene;
    std::string name;
};

}  // namespace Engine
