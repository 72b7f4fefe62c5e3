#pragma once
// Framework tests that touch the device: a fresh data folder (the preference store, SDK settings
// overrides in DIR/Sdk/), a pinned wall clock, and the platform answers restored afterwards.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/EngineFixture.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/platform/Network.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/WallClock.h"
#include "engine/sdk/ScratchDataDir.h"

class DataDirTest : public EngineTest {
protected:
    // 2026-01-01 00:00 UTC.
    static constexpr std::int64_t startTicks = 638'712'864'000'000'000;

    void SetUp() override {
        EngineTest::SetUp();
        dataDir.emplace();
        Engine::Paths::CreateFolders();
        Engine::PlayerPrefs::Open(Engine::Paths::PrefsFile());
        Engine::WallClock::SetFixed(startTicks);
    }
    void TearDown() override {
        Engine::WallClock::SetFixed(std::nullopt);
        Engine::Network::SetOverride(std::nullopt);
        Engine::SystemLanguage::SetOverride(std::nullopt);
        Engine::PlayerPrefs::Open({});
        dataDir.reset();
        EngineTest::TearDown();
    }
    void WriteSdkSettings(const std::string& name, const std::string& json) {
        dataDir->Write(std::filesystem::path("Sdk") / (name + ".json"), json);
    }

    std::optional<ScratchDataDir> dataDir;
};
