/*
 * Builds, searches, reparents and tears down trees of game objects. A live object is owned by one
 * list, either its parent's children or the roots of a scene, and Detach and Attach move that
 * ownership between lists. RefreshEnabledStates compares each component with its remembered state
 * to decide which enable callbacks are due. Destruction announces the end through callbacks first,
 * then unlinks the object, then gives up its memory; templates go through none of these callbacks.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

GameObject::GameObject(std::string name, bool isTemplate) : name(std::move(name)), isTemplate(isTemplate) {
    auto t = std::make_unique<Transform>();
    t->gameObject = this;
    transform = t.get();
    components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then the components, each handle cleared before its memory goes.
    children.clear();
    // In reverse order the transform, which the constructor put in first, goes last, after the
    // components added later.
    for (auto it = components.rbegin(); it != components.rend(); ++it) it->reset();
}

std::unique_ptr<GameObject> GameObject::MakeTemplate(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name), true));
}

// The returned pointer is borrowed: the parent's list or the scene's roots own the object.
GameObject* GameObject::CreateUnder(std::string name, GameObject* parent, bool isTemplate) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name), isTemplate));
    GameObject* raw = object.get();
    raw->Attach(std::move(object), parent, parent ? nullptr : &World::GameScene());
    return raw;
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    assert(!parent || !parent->isTemplate);
    return CreateUnder(std::move(name), parent, false);
}

bool GameObject::ActiveInHierarchy() const {
    if (isTemplate || !Alive()) return false;
    for (const GameObject* o = this; o; o = o->parent)
        if (!o->activeSelf) return false;
    return true;
}

// Only a root stores its scene, as Attach leaves the pointer null under a parent, hence the walk
// up.
Scene* GameObject::GetScene() const {
    const GameObject* root = this;
    while (root->parent) root = root->parent;
    return root->scene;
}

void GameObject::SetActive(bool active) {
    if (activeSelf == active) return;
    activeSelf = active;
    RefreshEnabledStates();
}

void GameObject::RefreshEnabledStates() {
    if (isTemplate || !Alive()) return;
    // Goes by index, because a callback may add a component and so reallocate the vector, which
    // would invalidate iterators.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        const bool now = c.Alive() && c.IsActiveAndEnabled();
        if (now == c.effectiveEnabled) continue;
        // Stored before the callback, so that a nested refresh started by it does not announce the
        // same change again.
        c.effectiveEnabled = now;
        if (now) c.OnEnable(); else c.OnDisable();
    }
    for (std::size_t i = 0; i < children.size(); ++i) children[i]->RefreshEnabledStates();
}

// An object counts as a child of itself.
bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = this; o; o = o->parent)
        if (o == &ancestor) return true;
    return false;
}

// Walks down one name at a time; an empty path gives this object. Empty and "." parts are skipped,
// so "a//b" visits "a", then "b". Among living siblings of the same name the first wins.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const GameObject* next = nullptr;
        for (const auto& child : current->children)
            if (child->Alive() && child->name == part) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<GameObject*>(current);
}

// Built from the leaf upwards: for root/deck/gun it is "gun", then "deck/gun". The root's own name
// is left out, so the root itself gives "". If root is not an ancestor, the path runs up to the
// topmost object.
std::string GameObject::PathFrom(const GameObject& root) const {
    std::string path;
    for (const GameObject* o = this; o && o != &root; o = o->parent) path = path.empty() ? o->name : o->name + "/" + path;
    return path;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject = this;
    components.push_back(std::move(component));
    if (!isTemplate) {
        // Registered before OnEnable, so the callback runs on a component the world already has.
        World::Register(*raw);
        if (raw->IsActiveAndEnabled()) {
            raw->effectiveEnabled = true;
            raw->OnEnable();
        }
    }
    return raw;
}

// Needs a parent or a scene to be set. The caller receives ownership and must attach the object
// again or dispose of it.
std::unique_ptr<GameObject> GameObject::Detach() {
    auto& list = parent ? parent->children : scene->roots;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() != this) continue;
        // Moved out before the erase, which would otherwise delete this object while its own
        // method runs.
        std::unique_ptr<GameObject> self = std::move(*it);
        list.erase(it);
        parent = nullptr;
        scene = nullptr;
        return self;
    }
    assert(false && "object missing from its parent's list");
    return nullptr;
}

// Keeps the rule that an object with a parent has no scene pointer.
void GameObject::Attach(std::unique_ptr<GameObject> self, GameObject* newParent, Scene* newScene) {
    parent = newParent;
    scene = newParent ? nullptr : newScene;
    (newParent ? newParent->children : newScene->roots).push_back(std::move(self));
    transform->Invalidate();
}

void GameObject::SetAsLastSibling() {
    auto& list = parent ? parent->children : scene->roots;
    const auto it = std::find_if(list.begin(), list.end(), [this](const auto& child) { return child.get() == this; });
    // Moves the object to the end and keeps the order of the rest: moving b in [a, b, c, d] gives
    // [a, c, d, b].
    if (it != list.end()) std::rotate(it, it + 1, list.end());
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPose) {
    if (newParent == parent && (newParent || scene)) return;
    // Linking an object below itself would make a cycle that owns itself. IsChildOf includes the
    // object, so becoming its own parent is refused too.
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("SetParent: " + name + " cannot become a child of its own descendant " + newParent->name);
        return;
    }
    assert(!newParent || newParent->isTemplate == isTemplate);
    // The world pose has to be read before the move, while it still follows from the old parent.
    const Vector3 worldPosition = transform->Position();
    const Quaternion worldRotation = transform->Rotation();
    const Vector3 worldScale = transform->LossyScale();
    // A child that becomes a root has no scene pointer of its own, so it lands in the game scene.
    Scene* targetScene = newParent ? nullptr : (scene ? scene : &World::GameScene());
    Attach(Detach(), newParent, targetScene);
    if (keepWorldPose) {
        const Vector3 parentScale = newParent ? newParent->transform->LossyScale() : Vector3(1.0f);
        // World scale 6 under a parent of scale 2 becomes local scale 3.
        transform->SetLocalScale(worldScale / parentScale);
        transform->SetPositionAndRotation(worldPosition, worldRotation);
    }
    // The new ancestors may be active where the old ones were not, or the reverse.
    RefreshEnabledStates();
}

namespace {

// Announces the end of a subtree: OnDisable where enabled, then OnDestroy, then the handles
// read gone. Children go first so that a parent's OnDestroy still sees its own state.
void Retire(GameObject& object) {
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Retire(*object.GetChild(i));
    for (const auto& c : object.Components()) {
        if (!c->Alive()) continue;
        if (c->IsActiveAndEnabled()) c->OnDisable();
        c->OnDestroy();
        Routines::StopAll(*c);
    }
}

}  // namespace

void Destroy(GameObject* object) {
    if (!object || !object->Alive()) return;
    if (object->isTemplate) {
        Log::Error("Destroy: " + object->name + " belongs to a template; templates are released with their resource");
        return;
    }
    // Runs while the object is still linked, so callbacks can reach its parent and scene.
    Retire(*object);
    auto self = object->Detach();
    World::Bury(std::move(self));
}

// Frees the memory before returning, so raw pointers into the subtree dangle afterwards. Unlike
// Destroy it accepts templates, without callbacks.
void DestroyImmediate(GameObject* object) {
    if (!object || !object->Alive()) return;
    if (!object->isTemplate) Retire(*object);
    auto self = object->Detach();
    self.reset();
}

namespace {

// Returns null when nothing was removed, which both callers accept.
std::unique_ptr<Component> TakeComponent(Component* component) {
    GameObject& owner = component->Owner();
    if (component == &owner.GetTransform()) {
        Log::Error("Destroy: the transform of " + owner.Name() + " cannot be removed");
        return nullptr;
    }
    if (!owner.IsTemplate()) {
        if (component->IsActiveAndEnabled()) component->OnDisable();
        component->OnDestroy();
        Routines::StopAll(*component);
    }
    // Searched only after the callbacks, since they may change the list and invalidate an earlier
    // iterator.
    auto& list = const_cast<std::vector<std::unique_ptr<Component>>&>(owner.Components());
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == component) {
            auto taken = std::move(*it);
            list.erase(it);
            return taken;
        }
    return nullptr;
}

}  // namespace

void Destroy(Component* component) {
    if (!component || !component->Alive()) return;
    if (auto taken = TakeComponent(component)) World::Bury(std::move(taken));
}

void DestroyImmediate(Component* component) {
    if (!component || !component->Alive()) return;
    TakeComponent(component).reset();
}

}  // namespace Engine
