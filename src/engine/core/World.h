#pragma once
// The live world: loaded scenes with their root objects, the components the engine calls, the
// start queue and the objects waiting to be freed at the end of the frame.

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Engine {

class World {
public:
    // The scene that objects without a parent belong to; it is never unloaded. Other scenes come
    // and go through Scenes (Scenes.h).
    static Scene& GameScene();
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

    // The world's small registries, emptied by Reset with everything else in the world: one current
    // component per type (the main camera, the current event system) and one ordered list per
    // type (the raycasters and the canvases, in the order they were enabled).
    template <class T>
    static T* Current() {
        return dynamic_cast<T*>(CurrentSlot(std::type_index(typeid(T))).Get());
    }
    template <class T>
    static void SetCurrent(T* component) {
        CurrentSlot(std::type_index(typeid(T))) = Ref<Component>(component);
    }
    // Puts the component at the end of T's list (once); RemoveFromList takes it out.
    template <class T>
    static void AddToList(T* component) {
        AddToList(std::type_index(typeid(T)), component);
    }
    template <class T>
    static void RemoveFromList(T* component) {
        RemoveFromList(std::type_index(typeid(T)), component);
    }
    // T's list: the live, active and enabled members, in the order they were added.
    template <class T>
    static std::vector<T*> Listed() {
        std::vector<T*> members;
        for (Component* c : ListedComponents(std::type_index(typeid(T)))) members.push_back(static_cast<T*>(c));
        return members;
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
    friend class Scenes;
    friend void Destroy(GameObject*);
    friend void DestroyImmediate(GameObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(Component*);

    static void Register(Component& component);
    static Ref<Component>& CurrentSlot(std::type_index type);
    static void AddToList(std::type_index type, Component* component);
    static void RemoveFromList(std::type_index type, Component* component);
    static std::vector<Component*> ListedComponents(std::type_index type);
    static Scene& AddScene(const std::string& name);
    // Drops the scene's record; its objects must be gone or moved already.
    static void RemoveScene(Scene& scene);
    // Makes a root (or any object) a root of `scene`, keeping its world pose.
    static void MoveToScene(GameObject& object, Scene& scene);
    static void Bury(std::unique_ptr<GameObject> object);
    static void Bury(std::unique_ptr<Component> component);
};

}  // namespace Engine
