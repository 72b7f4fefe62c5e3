#pragma once
// A clean engine for each test (Engine::ResetEngine: empty world and physics, default resource
// roots and screen, fresh time on a virtual 60 Hz clock, no log listeners) and a fixed random seed.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/LogRecorder.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/EngineReset.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }

    static void ResetEngine() {
        Engine::ResetEngine();
        Engine::Random::InitState(1);
    }

    // Frames of the virtual 60 Hz clock.
    static void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) Engine::Application::RunFrame();
    }
    static void RunSeconds(double seconds) { RunFrames(static_cast<int>(std::lround(seconds * 60.0))); }

};

// An engine whose resources come from the test data folder (tests/data/assets).
class AssetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Resources::SetRoots({std::string(STARCUT_TEST_DATA) + "/assets"});
    }
};
