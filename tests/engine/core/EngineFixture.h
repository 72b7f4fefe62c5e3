#pragma once
// A clean engine for each test: empty world, fresh time on a virtual 60 Hz clock, no log
// listeners, a fixed random seed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }

    static void ResetEngine() {
        Engine::World::Reset();
        Engine::Application::Reset();
        Engine::Log::Reset();
        Engine::Random::InitState(1);
    }

    // Records every log line from now on.
    struct LogRecorder {
        std::vector<std::pair<Engine::LogType, std::string>> lines;
        int id = 0;
        LogRecorder() {
            id = Engine::Log::AddListener([this](const std::string& m, const std::string&, Engine::LogType t) {
                lines.emplace_back(t, m);
            });
        }
        ~LogRecorder() { Engine::Log::RemoveListener(id); }
        bool Contains(Engine::LogType type, const std::string& part) const {
            for (const auto& [t, m] : lines)
                if (t == type && m.find(part) != std::string::npos) return true;
            return false;
        }
    };
};

// An engine whose resources come from the test data folder (tests/data/assets).
class AssetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Resources::Reset();
        Engine::Resources::SetRoots({std::string(STARCUT_TEST_DATA) + "/assets"});
    }
    void TearDown() override {
        Engine::World::Reset();
        Engine::Resources::Reset();
        EngineTest::TearDown();
    }
};
