/*
 * Exercises resource lookup by extensionless path, the cache behind it, loading on a worker, and
 * dropping unused entries. Cached assets are shared with the callers: a pointer that a test still
 * holds keeps its entry through an unload pass. Asynchronous work reports its result only once
 * frames are run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"

using namespace Engine;

using ResourcesTest = AssetTest;

TEST_F(ResourcesTest, TextByPathWithoutExtension) {
    const auto text = Resources::LoadText("LevelTables/Tiny");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), R"({"levelNames": ["A"]})");
    EXPECT_EQ(Resources::LoadText("LevelTables/Tiny"), text);  // cached
    const auto empty = Resources::LoadText("LevelTables/Empty");
    ASSERT_TRUE(empty);  // an existing empty text is not a missing one
    EXPECT_TRUE(empty->Text().empty());
    EXPECT_FALSE(Resources::LoadText("LevelTables/Missing"));
    EXPECT_FALSE(Resources::LoadText("../data/assets/LevelTables/Tiny"));  // stays inside the roots
    EXPECT_FALSE(Resources::LoadText("/etc/passwd"));
    EXPECT_EQ(Resources::ListFolder("LevelTables"), (std::vector<std::string>{"LevelTables/Empty", "LevelTables/Tiny"}));
}

TEST_F(ResourcesTest, AsyncRequestCompletesOnALaterFrameWithWhateverTheFileIs) {
    struct Owner : Component {};
    auto* owner = GameObject::Create("Owner")->AddComponent<Owner>();
    std::shared_ptr<Resource> asset;
    std::int64_t doneFrame = -1;
    // A coroutine lambda reads its captures through the lambda object, so this is a named local
    // that is still there when the routine resumes, not a temporary.
    const auto load = [&]() -> Coroutine {
        auto request = Resources::LoadAsync("Sounds/刀で斬る2");
        EXPECT_FALSE(request->IsDone());
        co_await request;
        asset = request->Asset();
        doneFrame = Time::FrameCount();
    };
    owner->StartCoroutine(load());
    // The file is read on a worker: frames go on until it is there (bounded in real time).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (doneFrame < 0 && std::chrono::steady_clock::now() < deadline) {
        Application::RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Frame 1 or later shows that the routine resumed inside the loop, not within StartCoroutine;
    // -1 is what a timeout would leave.
    ASSERT_GE(doneFrame, 1);
    ASSERT_TRUE(asset);
    EXPECT_STREQ(asset->TypeName(), "TextAsset");  // the caller logs the unexpected type

    auto missing = Resources::LoadAsync("Sounds/Nothing");
    Application::RunFrame();
    // A path without a file still completes its request, with a null asset, so a routine awaiting
    // it would not hang.
    EXPECT_TRUE(missing->IsDone());
    EXPECT_FALSE(missing->Asset());
}

TEST_F(ResourcesTest, UnloadUnusedKeepsWhatCodeStillHolds) {
    auto held = Resources::LoadText("LevelTables/Tiny");
    // The returned pointer is dropped at once, which leaves the cache as the only holder of this
    // text; the pass below therefore takes the count from 2 to 1.
    Resources::LoadText("LevelTables/Empty");
    EXPECT_EQ(Resources::CachedCount(), 2u);
    auto pass = Resources::UnloadUnusedAsync();
    EXPECT_FALSE(pass->IsDone());
    Application::RunFrame();
    EXPECT_TRUE(pass->IsDone());
    EXPECT_EQ(Resources::CachedCount(), 1u);
    EXPECT_EQ(Resources::LoadText("LevelTables/Tiny"), held);
}
