#pragma once
// The live world: loaded scenes with their root objects, the components the engine calls, the
// start queue and the objects waiting to be freed at the end of the frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Engine {

class Scene {
public:
    explicit Scene(std::string name) : name(std::move(name)) {}
    const std::string& Name() const { return name; }
    bool IsLoaded() const { return loaded; }
    std::size_t RootCount() const { return roots.size(); }
    GameObject* GetRoot(std::size_t index) const { return roots.at(index).get(); }

private:
    friend class World;
    friend class GameObject;
    std::string name;
    bool loaded = true;
    std::vector<std::unique_ptr<GameObject>> roots;
};

class World {
public:
    // The scene that objects without a parent belong to.
    static Scene& GameScene();
    static Scene& CreateScene(const std::string& name);
    // Null when no loaded scene has this name.
    static Scene* GetScene(const std::string& name);
    // Destroys the scene's objects; the game scene cannot be unloaded.
    static void UnloadScene(Scene& scene);
    static std::size_t SceneCount();
    static Scene& GetSceneAt(std::size_t index);

    // Any live, active instance in any loaded scene.
    template <class T>
    static T* FindAnyObjectOfType() {
        for (std::size_t s = 0; s < SceneCount(); ++s) {
            Scene& scene = GetSceneAt(s);
            for (std::size_t i = 0; i < scene.RootCount(); ++i)
                if (auto* t = scene.GetRoot(i)->GetComponentInChildren<T>()) return t;
        }
        return nullptr;
    }

    // Frame-loop steps.
    static void RunPendingStarts();
    static void CallPhysicsStep();
    static void CallFrameStep();
    static void FreeDestroyed();

    // Destroys every object and scene and forgets all queues (tests, shutdown).
    static void Reset();

private:
    friend class GameObject;
    friend class Component;
    friend class TemplateBuilder;
    friend void Destroy(GameObject*);
    friend void DestroyImmediate(GameObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(Component*);

    static void Register(Component& component);
    static void Bury(std::unique_ptr<GameObject> object);
    static void Bury(std::unique_ptr<Component> component);
};

}  // namespace Engine
