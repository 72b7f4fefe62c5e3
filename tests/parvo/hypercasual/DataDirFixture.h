#pragma once
// Framework tests that touch the device: a fresh data folder (the preference store, SDK settings
// overrides in DIR/Sdk/), a pinned wall clock, and the platform answers restored afterwards.

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/EngineFixture.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/platform/Network.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/WallClock.h"

class DataDirTest : public EngineTest {
protected:
    // 2026-01-01 00:00 UTC.
    static constexpr std::int64_t startTicks = 638'712'864'000'000'000;

    void SetUp() override {
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("starcut-framework-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        Engine::Paths::SetDataDirOverride(dir);
        Engine::Paths::CreateFolders();
        Engine::PlayerPrefs::Open(Engine::Paths::PrefsFile());
        Engine::WallClock::SetFixed(startTicks);
    }
    void TearDown() override {
        Engine::WallClock::SetFixed(std::nullopt);
        Engine::Network::SetOverride(std::nullopt);
        Engine::SystemLanguage::SetOverride(std::nullopt);
        Engine::PlayerPrefs::Open({});
        Engine::Paths::SetDataDirOverride({});
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    void WriteSdkSettings(const std::string& name, const std::string& json) {
        std::filesystem::create_directories(dir / "Sdk");
        std::ofstream(dir / "Sdk" / (name + ".json")) << json;
    }

    std::filesystem::path dir;
};
