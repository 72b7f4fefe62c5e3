#pragma once
// Scene loading. The game scene (World::GameScene(), named "Game") is always there; other scenes
// are read from "Scenes/<name>" (SceneFile.h) and loaded additively beside it, synchronously or
// as an asynchronous operation that completes on a later frame. Unloading destroys a scene's
// objects except those marked to survive, which move to the game scene. The active scene's
// environment is the one that applies.
//
// Loading the file named like the game scene ("Game") fills the game scene itself.

#include <memory>
#include <string>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Scene.h"

namespace Engine {

class GameObject;

// A scene load or unload on its way; the scene is the one it concerns.
class SceneOperation final : public AsyncOperation {
public:
    bool IsDone() const override { return done; }
    const SceneHandle& Handle() const { return scene; }

private:
    friend class Scenes;
    bool done = false;
    SceneHandle scene;
};

class Scenes {
public:
    // The scene's objects at once; an invalid handle (and a logged error naming the file) when
    // "Scenes/<name>" does not exist or cannot be read.
    static SceneHandle Load(const std::string& name);
    // Null (and nothing changes) when the scene file does not exist. Otherwise the scene is there
    // at once, valid but not loaded, and its objects arrive on a later frame.
    static std::shared_ptr<SceneOperation> LoadAdditiveAsync(const std::string& name);

    // Destroys the scene's objects (survivors move to the game scene) and drops the scene, so
    // every handle to it reads unloaded. The game scene cannot be unloaded (logged, false).
    static bool Unload(const SceneHandle& scene);
    // The same, at once; the operation completes on the next frame, once the memory is freed.
    // Null for a scene that is not there or the game scene.
    static std::shared_ptr<SceneOperation> UnloadAsync(const SceneHandle& scene);

    // The first scene with this name (loaded or on its way); invalid when none.
    static SceneHandle GetByName(const std::string& name);
    static SceneHandle GameScene();

    // The scene whose environment applies; the game scene until another is made active, and
    // again once the active scene is unloaded. False for a scene that is not loaded.
    static bool SetActive(const SceneHandle& scene);
    static SceneHandle Active();
    static const SceneEnvironment& ActiveEnvironment();

    // The object (and its subtree) outlives the unloading of its scene, as a root of the game scene.
    static void KeepAcrossUnload(GameObject* object);

    // Frame-loop entry (Requests): completes the asynchronous loads asked for on earlier frames.
    static void Update();
    // Drops pending operations, survivor marks and the active scene (tests).
    static void Reset();
};

}  // namespace Engine
