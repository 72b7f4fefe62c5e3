/*
 * Checks that loading a lighting scene replaces the previous one and hands over from the default
 * light to the scene's own. Each load runs as a coroutine on a host component while the fixture
 * steps frames until it ends. The loader keeps the current scene between loads, so the order of
 * loads within a test matters.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scenes.h"
#include "engine/render/Light.h"
#include "parvo/LightingSceneLoader.h"

using namespace Engine;

namespace {

struct RoutineHost final : Component {};

class LightingSceneLoaderTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        Scenes::Reset();
        host = GameObject::Create("Host")->AddComponent<RoutineHost>();
        defaultLight = GameObject::Create("DefaultLight")->AddComponent<Light>();
    }
    void TearDown() override {
        Scenes::Reset();
        AssetTest::TearDown();
    }
    // Runs one CoLoad to its end; the number of frames it took.
    int Load(const std::string& name) {
        bool done = false;
        // The lambda captures nothing: what the coroutine needs comes in as parameters, so the
        // name is a copy that lives in the coroutine frame across suspensions.
        const auto run = [](Parvo::LightingSceneLoader& loader, std::string n, Light* light, bool& finished) -> Coroutine {
            co_await loader.CoLoad(std::move(n), light);
            finished = true;
        };
        host->StartCoroutine(run(loader, name, defaultLight, done));
        // Starting the coroutine already runs it to its first suspension, so a load with nothing
        // to do returns 0. The limit of 10 turns a stuck load into a failure instead of a hang.
        int frames = 0;
        while (!done && frames < 10) {
            RunFrames(1);
            ++frames;
        }
        EXPECT_TRUE(done);
        return frames;
    }

    RoutineHost* host = nullptr;
    Light* defaultLight = nullptr;
    Parvo::LightingSceneLoader loader;
};

TEST_F(LightingSceneLoaderTest, SwapsScenesAndTheNewLightIsUsed) {
    EXPECT_EQ(Light::Active(), defaultLight);
    Load("Lighting_Warm");
    EXPECT_FALSE(defaultLight->Enabled());
    ASSERT_TRUE(Light::Active());
    EXPECT_EQ(Light::Active()->Owner().Name(), "Sun");
    EXPECT_EQ(Scenes::ActiveEnvironment().ambient, (Color{0.6f, 0.4f, 0.2f, 1}));
    const Ref<Light> sun(Light::Active());

    Load("Lighting_Cold");
    RunFrames(1);
    EXPECT_FALSE(sun);  // the old scene's objects are gone
    EXPECT_FALSE(Scenes::GetByName("Lighting_Warm").IsValid());
    EXPECT_EQ(Light::Active()->Owner().Name(), "Moon");
    EXPECT_EQ(Scenes::ActiveEnvironment().ambient, (Color{0.2f, 0.3f, 0.6f, 1}));
    EXPECT_EQ(loader.CurrentSceneName(), "Lighting_Cold");
}

TEST_F(LightingSceneLoaderTest, TheCurrentOrAMissingSceneChangesNothing) {
    Load("Lighting_Warm");
    // Loading the warm scene switched this light off; with it on again, a load that wrongly goes
    // ahead would show.
    defaultLight->SetEnabled(true);
    const SceneHandle warm = loader.CurrentScene();
    for (const char* name : {"Lighting_Warm", "Lighting_Nowhere"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Load(name), 0);  // finished at once
        EXPECT_TRUE(defaultLight->Enabled());
        // The name alone would not tell a reload of the same scene, so the handle is compared too.
        EXPECT_EQ(loader.CurrentScene(), warm);
        EXPECT_EQ(loader.CurrentSceneName(), "Lighting_Warm");
        EXPECT_EQ(Scenes::ActiveEnvironment().ambient, (Color{0.6f, 0.4f, 0.2f, 1}));
    }
}

}  // namespace
