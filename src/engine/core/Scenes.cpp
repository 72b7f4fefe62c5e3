/*
 * Loads scene files into World's scenes, either within the call or on a later pass of Update, and
 * unloads them again. Both ways of loading end in Fill, which sets the environment and
 * instantiates the objects. One function-local state holds the queue of pending operations, the
 * objects marked to survive and the active scene. Update has to be called on later frames for
 * queued operations to complete; otherwise their done flags stay false, except where Unload ends a
 * load early.
 */
#include "engine/core/Scenes.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

struct PendingOperation {
    std::shared_ptr<SceneOperation> operation;
    std::string path;          // the file to load; empty for an unload waiting for its frees
    // Update leaves an entry queued until the frame count has passed this value: asked in frame 7,
    // it completes in frame 8 at the earliest.
    std::int64_t askedInFrame;
};

struct ScenesState {
    std::vector<PendingOperation> pending;
    // Entries that test false are swept out at the start of Unload, so its later loops can
    // dereference the rest.
    std::vector<Ref<GameObject>> survivors;
    SceneHandle active;
};

ScenesState& State() {
    static ScenesState state;
    return state;
}

std::string PathOf(const std::string& name) { return "Scenes/" + name; }

// The file's objects as roots of `scene`, its environment as the scene's.
bool Fill(Scene& scene, const std::string& path) {
    // The file is loaded before the scene is touched, so a failure leaves the scene as it was and
    // the caller decides whether to remove it.
    const auto file = Resources::Load<SceneFile>(path);
    if (!file) {
        Log::Error("Scenes: " + path + (Resources::Exists(path) ? " cannot be read" : " not found"));
        return false;
    }
    scene.SetEnvironment(file->Environment());
    file->Content().Instantiate(scene);
    return true;
}

bool IsGameScene(const Scene& scene) { return &scene == &World::GameScene(); }

}  // namespace

SceneHandle Scenes::Load(const std::string& name) {
    const std::string path = PathOf(name);
    // The file's objects join whatever the game scene already holds; nothing is cleared first.
    if (name == World::GameScene().Name()) {
        return Fill(World::GameScene(), path) ? GameScene() : SceneHandle();
    }
    Scene& scene = World::AddScene(name);
    if (!Fill(scene, path)) {
        World::RemoveScene(scene);
        return {};
    }
    return SceneHandle(scene);
}

std::shared_ptr<SceneOperation> Scenes::LoadAdditiveAsync(const std::string& name) {
    const std::string path = PathOf(name);
    if (!Resources::Exists(path)) return nullptr;
    Scene& scene = name == World::GameScene().Name() ? World::GameScene() : World::AddScene(name);
    if (!IsGameScene(scene)) scene.loaded = false;
    auto operation = std::make_shared<SceneOperation>();
    operation->scene = SceneHandle(scene);
    State().pending.push_back(PendingOperation{operation, path, Time::FrameCount()});
    return operation;
}

bool Scenes::Unload(const SceneHandle& handle) {
    Scene* scene = handle.Get();
    if (!scene) return false;
    if (IsGameScene(*scene)) {
        Log::Error("Scenes: the game scene cannot be unloaded");
        return false;
    }
    ScenesState& s = State();
    // Survivors leave first; a survivor inside a survivor moves with its ancestor.
    std::erase_if(s.survivors, [](const Ref<GameObject>& r) { return !r; });
    const auto insideAnotherSurvivor = [&s](const GameObject& object) {
        for (const Ref<GameObject>& other : s.survivors)
            if (other.Get() != &object && object.IsChildOf(*other)) return true;
        return false;
    };
    // The list is complete before the first move. With an object and its child both marked, only
    // the object is listed and the child goes along with it.
    std::vector<GameObject*> leaving;
    for (const Ref<GameObject>& survivor : s.survivors)
        if (survivor->GetScene() == scene && !insideAnotherSurvivor(*survivor)) leaving.push_back(survivor.Get());
    for (GameObject* survivor : leaving) World::MoveToScene(*survivor, World::GameScene());
    while (scene->RootCount() > 0) Destroy(scene->GetRoot(scene->RootCount() - 1));
    // A load still on its way ends with its scene.
    for (PendingOperation& p : s.pending)
        if (p.operation->scene.Get() == scene) p.operation->done = true;
    // Update no longer sees dropped entries, which is why done is set first: code polling such an
    // operation would otherwise wait forever.
    std::erase_if(s.pending, [](const PendingOperation& p) { return p.operation->done; });
    World::RemoveScene(*scene);
    return true;
}

std::shared_ptr<SceneOperation> Scenes::UnloadAsync(const SceneHandle& handle) {
    auto operation = std::make_shared<SceneOperation>();
    operation->scene = handle;
    if (!Unload(handle)) return nullptr;
    // Queued only after Unload has succeeded. With an empty path, Update does nothing for it but
    // set done.
    State().pending.push_back(PendingOperation{operation, {}, Time::FrameCount()});
    return operation;
}

SceneHandle Scenes::GetByName(const std::string& name) {
    for (std::size_t i = 0; i < World::SceneCount(); ++i)
        if (World::GetSceneAt(i).Name() == name) return SceneHandle(World::GetSceneAt(i));
    return {};
}

SceneHandle Scenes::GameScene() { return SceneHandle(World::GameScene()); }

bool Scenes::SetActive(const SceneHandle& scene) {
    // A scene added by LoadAdditiveAsync is refused here until Update has filled it.
    if (!scene.IsLoaded()) {
        Log::Error("Scenes: " + scene.Name() + " is not loaded and cannot be made active");
        return false;
    }
    State().active = scene;
    return true;
}

SceneHandle Scenes::Active() {
    const SceneHandle& active = State().active;
    // Unload does not clear the stored handle, so its validity is tested on each read.
    return active.IsValid() ? active : GameScene();
}

const SceneEnvironment& Scenes::ActiveEnvironment() {
    Scene* active = State().active.Get();
    return (active ? *active : World::GameScene()).Environment();
}

void Scenes::KeepAcrossUnload(GameObject* object) {
    if (object && object->Alive() && !object->IsTemplate()) State().survivors.emplace_back(object);
}

void Scenes::Update() {
    ScenesState& s = State();
    // Loads may ask for more loads: those wait for their own later frame.
    const auto due = std::move(s.pending);
    // A moved-from vector has unspecified contents, so it is emptied before deferred and new
    // entries go in.
    s.pending.clear();
    for (const PendingOperation& p : due) {
        if (p.askedInFrame >= Time::FrameCount()) {
            s.pending.push_back(p);
            continue;
        }
        // Done means ended, not succeeded: it also turns true for a load that fails or whose scene
        // is gone.
        p.operation->done = true;
        Scene* scene = p.operation->scene.Get();
        if (p.path.empty() || !scene) continue;
        if (Fill(*scene, p.path)) {
            scene->loaded = true;
        } else if (!IsGameScene(*scene)) {
            // This scene was added only to receive the file, so a failed read takes it away again.
            World::RemoveScene(*scene);
        }
    }
}

void Scenes::Reset() {
    // Dropped operations are not completed; a caller still holding one sees done unchanged.
    State() = ScenesState{};
}

}  // namespace Engine
