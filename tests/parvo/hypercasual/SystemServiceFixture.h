#pragma once
// One device for system-service tests: a scratch data folder with its preference store, the
// local ad network with chosen settings, a recording analytics SDK, and the four A/B tests of a
// game. Restart() ends the application and starts it again on the same device.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Time.h"
#include "engine/platform/Network.h"
#include "engine/sdk/LocalAdNetwork.h"
#include "engine/sdk/LocalAttributionSdk.h"
#include "engine/sdk/LocalReviewService.h"
#include "engine/sdk/VibrationPlugin.h"
#include "engine/sdk/ScratchDataDir.h"
#include "parvo/hypercasual/AdService.h"
#include "parvo/hypercasual/AnalyticsSdkWrapper.h"
#include "parvo/hypercasual/AttributionWrapper.h"
#include "parvo/hypercasual/StoreReview.h"
#include "parvo/hypercasual/Vibrator.h"
#include "parvo/hypercasual/RecordingAnalyticsSdk.h"
#include "parvo/hypercasual/SystemService.h"

class SystemServiceTest : public EngineTest {
protected:
    using SystemService = Parvo::HyperCasual::SystemService;
    using AbTestEntry = Parvo::HyperCasual::AbTestEntry;

    ScratchDataDir dataDir;
    Engine::Sdk::LocalAdNetwork::Settings adSettings{.initializationSeconds = 0.0, .loadSeconds = 0.5};
    Engine::Sdk::LocalAttributionSdk::Settings attributionSettings{.attributionSeconds = 2.0};
    SystemService::ResolutionSettings resolutionSettings;  // the scene data Boot gives the service
    bool hasVibrator = true;
    int vibrations = 0;
    std::shared_ptr<Engine::Sdk::LocalReviewService> review;  // made in Boot: stand-ins outlive no engine reset
    std::shared_ptr<RecordingAnalyticsSdk> sink;
    std::shared_ptr<Engine::Sdk::LocalAdNetwork> network;
    SystemService* service = nullptr;
    Parvo::HyperCasual::AdService* ads = nullptr;
    Parvo::HyperCasual::AttributionWrapper* attribution = nullptr;

    // The device's vibrator: present or not, counting what it is asked to do.
    class CountingVibrationPlugin final : public Engine::Sdk::VibrationPlugin {
    public:
        explicit CountingVibrationPlugin(SystemServiceTest& test) : test(test) {}
        bool HasVibrator() override { return test.hasVibrator; }
        void Vibrate(int) override { ++test.vibrations; }
        void VibrateDefault() override { ++test.vibrations; }

    private:
        SystemServiceTest& test;
    };

    void SetUp() override {
        EngineTest::SetUp();
        Engine::PlayerPrefs::Open(Engine::Paths::PrefsFile());
        Engine::Network::SetOverride(Engine::Network::Reachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        Shutdown();
        Engine::Network::SetOverride(std::nullopt);
        Parvo::HyperCasual::StoreReview::SetService(nullptr);
        Parvo::HyperCasual::Vibrator::SetInstance(nullptr);
        EngineTest::TearDown();
    }

    static std::vector<std::shared_ptr<const AbTestEntry>> Entries() {
        using Feature = AbTestEntry::RequiredFeature;
        return {
            std::make_shared<const AbTestEntry>(0, "LevelTable", std::vector<std::string>{"20", "23"}),
            std::make_shared<const AbTestEntry>(1, "AdInterval", std::vector<std::string>{"60", "30"}),
            std::make_shared<const AbTestEntry>(2, "LevelIndexView", std::vector<std::string>{"20"}),
            std::make_shared<const AbTestEntry>(3, "Vibration", std::vector<std::string>{"0", "22"}, Feature::Vibrator),
        };
    }

    // Builds the service as the start scene does and calls ManualStart, without running a frame.
    void Boot(std::vector<std::shared_ptr<const AbTestEntry>> entries = Entries()) {
        sink = std::make_shared<RecordingAnalyticsSdk>();
        sink->requireUserPropertiesFirst = true;
        network = std::make_shared<Engine::Sdk::LocalAdNetwork>(adSettings);
        review = std::make_shared<Engine::Sdk::LocalReviewService>(Engine::Sdk::LocalReviewService::Settings{0.1, 0.3});
        Parvo::HyperCasual::StoreReview::SetService(review);
        Parvo::HyperCasual::Vibrator::SetInstance(
            std::make_unique<Parvo::HyperCasual::Vibrator>(std::make_shared<CountingVibrationPlugin>(*this)));
        auto* root = Engine::GameObject::Create("SystemService");
        ads = root->AddComponent<Parvo::HyperCasual::AdService>();
        ads->SetAdNetwork(network);
        attribution = root->AddComponent<Parvo::HyperCasual::AttributionWrapper>();
        attribution->SetSdk(std::make_shared<Engine::Sdk::LocalAttributionSdk>(attributionSettings));
        service = root->AddComponent<SystemService>();
        service->adService = ads;
        service->attributionWrapper = attribution;
        service->resolutionSettings = resolutionSettings;
        SystemService::Links links;
        links.createAnalyticsSdk = [this](bool isDummy) -> std::shared_ptr<Parvo::HyperCasual::IAnalyticsSdkWrapper> {
            return Parvo::HyperCasual::AnalyticsSdkWrapper::Create(isDummy, sink);
        };
        service->SetLinks(std::move(links));
        service->ManualStart(std::move(entries));
    }
    // Runs frames until the analytics SDK exists, then answers its dependency check.
    void BootReady() {
        Boot();
        RunUntil([this] { return sink->CheckPending(); });
        sink->CompleteCheck();
        RunFrames(1);
    }
    void Shutdown() {
        network.reset();
        review.reset();
        Parvo::HyperCasual::StoreReview::SetService(nullptr);
        Engine::World::Reset();
        service = nullptr;
        ads = nullptr;
        attribution = nullptr;
    }
    // The application ends and starts again on the same device.
    void Restart() {
        Shutdown();
        Engine::Application::Reset();
        Engine::PlayerPrefs::Open(Engine::Paths::PrefsFile());
    }

    static void RunUntil(const std::function<bool()>& done, double limitSeconds = 120.0) {
        for (int i = 0; i < limitSeconds * 60 && !done(); ++i) Engine::Application::RunFrame();
        ASSERT_TRUE(done()) << "not reached within " << limitSeconds << " s";
    }

    // The framework record as it is on disk now; null when the store file or the key is missing.
    nlohmann::ordered_json StoredRecord() const {
        std::ifstream in(Engine::Paths::PrefsFile());
        if (!in) return nullptr;
        std::stringstream text;
        text << in.rdbuf();
        const auto store = nlohmann::json::parse(text.str(), nullptr, false);
        if (!store.is_object() || !store.contains(SystemService::saveDataKey)) return nullptr;
        return nlohmann::ordered_json::parse(store[SystemService::saveDataKey].get<std::string>());
    }
    // Removes the store file and its backup (the store in memory stays).
    void ForgetStoreFile() const {
        std::filesystem::remove(Engine::Paths::PrefsFile());
        std::filesystem::remove(Engine::Paths::PrefsFile().string() + ".bak");
    }
    bool StoreFileExists() const { return std::filesystem::exists(Engine::Paths::PrefsFile()); }
    // Puts a record text in place before the next Boot.
    void StoreRecordText(const std::string& text) {
        Engine::PlayerPrefs::SetString(SystemService::saveDataKey, text);
        Engine::PlayerPrefs::Save();
    }
};
