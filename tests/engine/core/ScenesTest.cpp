/*
 * Checks how scenes are loaded from files, made active and unloaded, both at once and over frames.
 * A SceneHandle outlives its scene, so the tests keep handles and ask them about scenes that are
 * gone. Loaded scenes stand beside the game scene, which refuses to be unloaded and becomes active
 * again when the active scene goes; a SceneCount of 1 therefore means that only the game scene is
 * left.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"

using namespace Engine;

namespace {

struct Owner : Component {};

}  // namespace

class ScenesTest : public AssetTest {
protected:
    // Scenes/Lamp: a root "Lamp" at (0, 5, 0) with the children "Sun" at (1, 0, 0) and "Shade".
    static GameObject* LampRoot(const SceneHandle& scene) {
        // IsLoaded is tested first because Get returns null once the scene has been unloaded. A
        // scene with no root or several also gives null, so a check of the result covers the root
        // count too.
        return scene.IsLoaded() && scene.Get()->RootCount() == 1 ? scene.Get()->GetRoot(0) : nullptr;
    }
};

TEST_F(ScenesTest, LoadBuildsTheFilesObjectsAndEnvironmentAndUnloadLeavesOnlySurvivors) {
    const SceneHandle lamp = Scenes::Load("Lamp");
    ASSERT_TRUE(lamp.IsLoaded());
    GameObject* root = LampRoot(lamp);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Name(), "Lamp");  // named after the scene
    EXPECT_EQ(root->GetScene(), lamp.Get());
    ASSERT_EQ(root->ChildCount(), 2u);
    EXPECT_TRUE(root->GetChild(0)->ActiveInHierarchy());
    EXPECT_FALSE(root->GetChild(1)->ActiveSelf());
    const SceneEnvironment& environment = lamp.Get()->Environment();
    EXPECT_EQ(environment.ambient, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_TRUE(environment.fog.enabled);
    EXPECT_EQ(environment.fog.density, 0.05f);
    EXPECT_EQ(environment.fog.color, SceneEnvironment{}.fog.color);  // absent keys keep their defaults
    EXPECT_EQ(environment.skybox, (Color{0.0f, 0.0f, 0.25f, 1.0f}));
    EXPECT_EQ(Scenes::GetByName("Lamp"), lamp);

    // Raw pointers would dangle after the unload. A Ref tests false once its object is destroyed,
    // which is how the checks below tell the survivor from the rest.
    Ref<GameObject> sun = root->GetChild(0);
    Ref<GameObject> shade = root->GetChild(1);
    Ref<GameObject> rootRef = root;
    // Must come before the unload. The child is taken out of a root that is about to be destroyed
    // and becomes a root of the game scene.
    Scenes::KeepAcrossUnload(sun.Get());
    ASSERT_TRUE(Scenes::Unload(lamp));

    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(shade);
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->GetScene(), &World::GameScene());
    EXPECT_EQ(sun->Parent(), nullptr);
    // The local position (1, 0, 0) under a root at (0, 5, 0) is (1, 5, 0) in the world; losing the
    // parent keeps that world position, not the local one.
    EXPECT_EQ(sun->GetTransform().Position(), Vector3(1.0f, 5.0f, 0.0f));  // where it was in the world
    EXPECT_FALSE(lamp.IsValid());
    EXPECT_FALSE(lamp.IsLoaded());
    EXPECT_EQ(lamp.Get(), nullptr);
    EXPECT_EQ(lamp.Name(), "Lamp");
    EXPECT_FALSE(Scenes::GetByName("Lamp").IsValid());
    EXPECT_FALSE(Scenes::Unload(lamp));  // a second unload finds nothing

    RunFrames(1);  // the freed memory must not be touched by anything that held the scene
    EXPECT_TRUE(sun);
    EXPECT_FALSE(lamp.IsValid());
}

TEST_F(ScenesTest, AnAsynchronousLoadFinishesOnALaterFrameAndWakesItsRoutine) {
    Owner* owner = GameObject::Create("Owner")->AddComponent<Owner>();
    int resumedInFrame = -1;
    auto loading = Scenes::LoadAdditiveAsync("Lamp");
    ASSERT_TRUE(loading);
    const auto wait = [&]() -> Coroutine {
        co_await loading;
        resumedInFrame = static_cast<int>(Time::FrameCount());
    };
    owner->StartCoroutine(wait());

    // The scene can be found by name as soon as the load is requested, before its objects exist.
    // Until the load finishes its handle is valid but not loaded, and Get gives a scene without
    // roots.
    const SceneHandle pending = Scenes::GetByName("Lamp");
    EXPECT_TRUE(pending.IsValid());
    EXPECT_FALSE(pending.IsLoaded());
    EXPECT_EQ(pending.Get()->RootCount(), 0u);
    EXPECT_FALSE(loading->IsDone());
    EXPECT_FALSE(Scenes::SetActive(pending));  // not loaded yet

    RunFrames(1);
    EXPECT_TRUE(loading->IsDone());
    EXPECT_EQ(loading->Handle(), pending);
    EXPECT_TRUE(pending.IsLoaded());
    EXPECT_TRUE(LampRoot(pending));
    // The load completes and the waiting routine resumes within the same frame, not one frame
    // later.
    EXPECT_EQ(resumedInFrame, 1);

    // A missing file gives a null operation instead of one that fails later, and leaves no pending
    // scene under that name.
    EXPECT_FALSE(Scenes::LoadAdditiveAsync("Nowhere"));
    EXPECT_FALSE(Scenes::GetByName("Nowhere").IsValid());
}

TEST_F(ScenesTest, TheActiveScenesEnvironmentAppliesUntilItIsUnloaded) {
    EXPECT_EQ(Scenes::Active(), Scenes::GameScene());
    // Taken by value, so the comparison at the end is against the environment as it was before the
    // active scene changed.
    const SceneEnvironment gameEnvironment = Scenes::ActiveEnvironment();

    // What a lighting change does: load the new scene, unload the old one without waiting,
    // make the new one active.
    const SceneHandle first = Scenes::Load("Lamp");
    ASSERT_TRUE(Scenes::SetActive(first));
    EXPECT_EQ(Scenes::ActiveEnvironment().skybox, (Color{0.0f, 0.0f, 0.25f, 1.0f}));

    auto loading = Scenes::LoadAdditiveAsync("Lamp");
    RunFrames(1);
    const SceneHandle second = loading->Handle();
    ASSERT_TRUE(second.IsLoaded());
    // Loading the same file twice gives two separate scenes, and handles compare by scene, not by
    // name.
    EXPECT_FALSE(second == first);
    // The handle turns invalid and the active scene falls back to the game scene during this call;
    // only the completion of the operation waits for a frame. That is why the second scene can be
    // made active straight away.
    auto unloading = Scenes::UnloadAsync(first);
    ASSERT_TRUE(unloading);
    EXPECT_FALSE(unloading->IsDone());
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(Scenes::Active(), Scenes::GameScene());  // the active scene went
    EXPECT_TRUE(Scenes::SetActive(second));
    RunFrames(1);
    EXPECT_TRUE(unloading->IsDone());
    // The unload that finished in this frame must not reset the active scene chosen after it was
    // requested.
    EXPECT_EQ(Scenes::Active(), second);

    Scenes::Unload(second);
    EXPECT_EQ(Scenes::ActiveEnvironment(), gameEnvironment);
    EXPECT_EQ(World::SceneCount(), 1u);
}

TEST_F(ScenesTest, MissingAndFaultyFilesAreLoggedAndTheGameSceneStays) {
    LogRecorder log;
    EXPECT_FALSE(Scenes::Load("Nowhere").IsValid());
    EXPECT_TRUE(log.Contains(LogType::Error, "Scenes: Scenes/Nowhere not found"));
    EXPECT_EQ(World::SceneCount(), 1u);

    // A mistyped environment key keeps its default and names the file and the key; the scene loads.
    const SceneHandle foggy = Scenes::Load("Foggy");
    ASSERT_TRUE(foggy.IsLoaded());
    EXPECT_TRUE(log.Contains(LogType::Error, "Foggy.json:2: /environment/fog/enabled: expected a boolean"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "/environment/glow: unknown field"));
    EXPECT_FALSE(foggy.Get()->Environment().fog.enabled);
    EXPECT_EQ(foggy.Get()->GetRoot(0)->Name(), "FoggyRoot");

    // Both ways of unloading refuse the game scene: the immediate one returns false, the
    // asynchronous one gives no operation.
    EXPECT_FALSE(Scenes::Unload(Scenes::GameScene()));
    EXPECT_TRUE(log.Contains(LogType::Error, "Scenes: the game scene cannot be unloaded"));
    EXPECT_FALSE(Scenes::UnloadAsync(Scenes::GameScene()));
    EXPECT_TRUE(Scenes::GameScene().IsLoaded());
}
