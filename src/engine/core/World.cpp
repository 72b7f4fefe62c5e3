/*
 * Holds the process-wide world state and runs component hooks over it. Register sorts a component
 * into the start and step queues; each step call first empties the start queue as far as it can
 * and then visits its own list. Destruction has two stages: Bury marks objects and takes
 * ownership, and FreeDestroyed releases the memory later. The queues and registries hold Ref
 * handles rather than owning pointers, so entries whose component is gone are skipped and dropped.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {

struct WorldState {
    // The first entry is the game scene. It is created with the state and kept by Reset, so the
    // list is never empty and `front()` is valid.
    std::vector<std::shared_ptr<Scene>> scenes;
    // Components with engine hooks, in creation order; dead entries are dropped as found.
    std::vector<Ref<Component>> physicsStep;
    std::vector<Ref<Component>> frameStep;
    std::vector<Ref<Component>> pendingStart;
    std::vector<std::unique_ptr<GameObject>> buriedObjects;
    std::vector<std::unique_ptr<Component>> buriedComponents;
    std::unordered_map<std::type_index, Ref<Component>> current;
    std::unordered_map<std::type_index, std::vector<Ref<Component>>> lists;

    WorldState() { scenes.push_back(std::make_shared<Scene>("Game")); }
};

WorldState& State() {
    static WorldState state;
    return state;
}

// A failure escaping a hook is logged and the loop goes on.
template <class Call>
void Guarded(Component& c, Call call) {
    try {
        call(c);
    } catch (const std::exception& e) {
        // The owner's name is read after the hook has failed, so the owner must still be in memory
        // even if the hook destroyed it.
        Log::Exception(e.what(), "in a hook of " + c.Owner().Name());
    } catch (...) {
        Log::Exception("unknown exception", "in a hook of " + c.Owner().Name());
    }
}

// Calls `call` on every live, active and enabled component of the list; components added while
// the loop runs wait for the next call.
template <class Call>
void CallEach(std::vector<Ref<Component>>& list, Call call) {
    const std::size_t count = list.size();
    // Indexing survives a reallocation when a hook adds components, and the second test covers a
    // hook that shortens the list. With three entries at the start, a fourth added meanwhile is
    // not visited.
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
        Component* c = list[i].Get();
        if (c && c->IsActiveAndEnabled()) Guarded(*c, call);
    }
    // Dead entries go only after the loop; erasing earlier would shift the indexes and skip
    // components.
    std::erase_if(list, [](const Ref<Component>& r) { return !r; });
}

}  // namespace

Scene& World::GameScene() {
    WorldState& s = State();
    return *s.scenes.front();
}

Scene& World::AddScene(const std::string& name) {
    WorldState& s = State();
    s.scenes.push_back(std::make_shared<Scene>(name));
    return *s.scenes.back();
}

void World::RemoveScene(Scene& scene) {
    WorldState& s = State();
    assert(&scene != s.scenes.front().get());
    std::erase_if(s.scenes, [&scene](const std::shared_ptr<Scene>& entry) { return entry.get() == &scene; });
}

void World::MoveToScene(GameObject& object, Scene& scene) {
    // The world pose is read before Detach, since it depends on the old parent. As a root the
    // object has no parent, so world values become local ones: a scale of 0.5 under a parent of 2
    // becomes 1.
    const Vector3 position = object.transform->Position();
    const Quaternion rotation = object.transform->Rotation();
    const Vector3 scale = object.transform->LossyScale();
    object.Attach(object.Detach(), nullptr, &scene);
    object.transform->SetLocalScale(scale);
    object.transform->SetPositionAndRotation(position, rotation);
    object.RefreshEnabledStates();
}

// Creates an empty slot for a type seen for the first time. The reference stays valid when other
// types are added, until Reset clears the map.
Ref<Component>& World::CurrentSlot(std::type_index type) { return State().current[type]; }

void World::AddToList(std::type_index type, Component* component) {
    auto& list = State().lists[type];
    // Removing an earlier entry first keeps the component unique and moves it to the end: adding A
    // to the list A, B gives B, A.
    std::erase_if(list, [component](const Ref<Component>& r) { return !r || r.Get() == component; });
    list.emplace_back(component);
}

void World::RemoveFromList(std::type_index type, Component* component) {
    std::erase_if(State().lists[type], [component](const Ref<Component>& r) { return !r || r.Get() == component; });
}

// Returns a separate vector, so the caller may add to or remove from the registry while going
// through the result.
std::vector<Component*> World::ListedComponents(std::type_index type) {
    std::vector<Component*> members;
    for (const Ref<Component>& r : State().lists[type])
        if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) members.push_back(c);
    return members;
}

std::size_t World::SceneCount() { return State().scenes.size(); }

Scene& World::GetSceneAt(std::size_t index) { return *State().scenes.at(index); }

// Call it once per component: entries are appended without a duplicate check, and a second step
// entry would run the hook twice per step.
void World::Register(Component& component) {
    WorldState& s = State();
    const auto hooks = component.Hooks();
    if (hooks & Hook::Start) s.pendingStart.emplace_back(&component);
    if (hooks & Hook::PhysicsStep) s.physicsStep.emplace_back(&component);
    if (hooks & Hook::FrameStep) s.frameStep.emplace_back(&component);
}

void World::RunPendingStarts() {
    WorldState& s = State();
    // Starts may create objects with starts of their own: those run in the same call.
    for (std::size_t i = 0; i < s.pendingStart.size(); ++i) {
        Component* c = s.pendingStart[i].Get();
        if (!c || c->started || !c->IsActiveAndEnabled()) continue;
        // Set before the call, so a start that throws or leads back into this function is not run
        // again.
        c->started = true;
        Guarded(*c, [](Component& started) { started.OnStart(); });
    }
    // Inactive ones stay queued until they become active.
    std::erase_if(s.pendingStart, [](const Ref<Component>& r) { return !r || r->started; });
}

void World::CallPhysicsStep() {
    RunPendingStarts();
    CallEach(State().physicsStep, [](Component& c) { c.OnPhysicsStep(); });
}

void World::CallFrameStep() {
    RunPendingStarts();
    CallEach(State().frameStep, [](Component& c) { c.OnFrameStep(); });
}

namespace {

void MarkSubtree(GameObject& object, void (*mark)(Object&)) {
    // Children are marked before their parent, and an object's components before the object
    // itself.
    for (std::size_t i = 0; i < object.ChildCount(); ++i) MarkSubtree(*object.GetChild(i), mark);
    for (const auto& c : object.Components()) mark(*c);
    mark(object);
}

}  // namespace

void World::Bury(std::unique_ptr<GameObject> object) {
    // The whole subtree counts as destroyed at once, but its memory stays until FreeDestroyed, so
    // a hook can destroy its own object and still return.
    MarkSubtree(*object, [](Object& o) { o.MarkDestroyed(); });
    State().buriedObjects.push_back(std::move(object));
}

void World::Bury(std::unique_ptr<Component> component) {
    component->MarkDestroyed();
    State().buriedComponents.push_back(std::move(component));
}

void World::FreeDestroyed() {
    WorldState& s = State();
    // Routines of destroyed owners go first, while their owners' memory is still there.
    Routines::CollectStopped();
    // Freeing may run destructors that destroy more; loop until nothing is left.
    while (!s.buriedObjects.empty() || !s.buriedComponents.empty()) {
        // The batch is moved into locals and freed at the end of each pass. Destructors that bury
        // more then append to the emptied member vectors, not to the ones being destroyed, and the
        // loop condition picks those up.
        auto objects = std::move(s.buriedObjects);
        auto components = std::move(s.buriedComponents);
        s.buriedObjects.clear();
        s.buriedComponents.clear();
    }
}

void World::Reset() {
    WorldState& s = State();
    Scenes::Reset();
    Routines::Reset();
    for (auto& scene : s.scenes)
        while (!scene->roots.empty()) Destroy(scene->roots.back().get());
    // Objects are freed while their scenes still exist; the extra scenes are erased only
    // afterwards.
    FreeDestroyed();
    s.scenes.erase(s.scenes.begin() + 1, s.scenes.end());
    s.scenes.front()->environment = SceneEnvironment{};
    s.physicsStep.clear();
    s.frameStep.clear();
    s.pendingStart.clear();
    s.current.clear();
    s.lists.clear();
}

}  // namespace Engine
