#pragma once
// A node of the scene: a name, an active flag, a transform, components and ordered children.
// Live objects belong to a scene; template objects are inert copies sources (no hooks, no
// world presence) owned by their template.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {

class Scene;
class Transform;

class GameObject final : public Object {
public:
    // A new empty live object: under `parent`, or a root of the game scene.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);

    ~GameObject() override;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    bool ActiveSelf() const { return activeSelf; }
    // Active itself and every ancestor active; always false for template objects and after Destroy.
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    Transform& GetTransform() const { return *transform; }
    bool IsTemplate() const { return isTemplate; }
    Scene* GetScene() const;

    // Hierarchy. Children keep insertion order; SetParent removes the child from the old list
    // at once. Null parent makes the object a root of the game scene.
    GameObject* Parent() const { return parent; }
    std::size_t ChildCount() const { return children.size(); }
    GameObject* GetChild(std::size_t index) const { return children.at(index).get(); }
    void SetParent(GameObject* newParent, bool keepWorldPose = true);
    // Moves the object to the end of its parent's children (or its scene's roots), so that it is
    // drawn after its siblings.
    void SetAsLastSibling();
    bool IsChildOf(const GameObject& ancestor) const;
    // Descendant by a path of child names separated by '/'; "" is this object.
    GameObject* Find(std::string_view path) const;
    // Path of child names from `root` to this object; "" for the root itself.
    std::string PathFrom(const GameObject& root) const;

    // Components, in attach order; the transform is always first.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // On this object only; T may be a base class or an interface.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (c->Alive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        out.clear();
        AppendComponents(out);
    }
    // This object, then its ancestors, nearest first.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // First match in depth-first pre-order, this object included; inactive objects are skipped
    // unless asked for (disabled components are always found).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy() && !isTemplate) return nullptr;
        return FindInChildren<T>(includeInactive);
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        if (!includeInactive && !ActiveInHierarchy() && !isTemplate) return;
        CollectInChildren(out, includeInactive);
    }

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    friend class TemplateBuilder;
    friend void Destroy(GameObject*);
    friend void DestroyImmediate(GameObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(Component*);

    explicit GameObject(std::string name, bool isTemplate);
    static std::unique_ptr<GameObject> MakeTemplate(std::string name);
    static GameObject* CreateUnder(std::string name, GameObject* parent, bool isTemplate);

    template <class T>
    void AppendComponents(std::vector<T*>& out) const {
        for (const auto& c : components)
            if (c->Alive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T>
    T* FindInChildren(bool includeInactive) const {
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : children)
            if (child->Alive() && (includeInactive || child->activeSelf))
                if (auto* t = child->FindInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        AppendComponents(out);
        for (const auto& child : children)
            if (child->Alive() && (includeInactive || child->activeSelf))
                child->CollectInChildren(out, includeInactive);
    }

    // Takes this object out of its parent's (or scene's) list.
    std::unique_ptr<GameObject> Detach();
    void Attach(std::unique_ptr<GameObject> self, GameObject* newParent, Scene* scene);
    // Announces OnEnable / OnDisable to components whose effective state changed in this subtree.
    void RefreshEnabledStates();

    std::string name;
    bool activeSelf = true;
    bool isTemplate = false;
    Scene* scene = nullptr;  // for roots; children belong to their root's scene
    GameObject* parent = nullptr;
    Transform* transform = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    std::vector<std::unique_ptr<GameObject>> children;
};

// Out of the world at once (hooks, searches, handles read gone), subtree included; the memory is
// freed at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
// The same, freed at once: nothing may still point at it.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

}  // namespace Engine
