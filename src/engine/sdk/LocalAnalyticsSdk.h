#pragma once
// Our analytics SDK stand-in: every event and user property becomes one JSON line appended to
// analytics.jsonl in the state folder, below a {"session": "start"} line that opens each run's part. Settings (assets/Sdk/Analytics.json, or the data folder's
// Sdk/Analytics.json) choose the dependency-check answer and its delay and can make chosen events
// or properties fail, so the framework's failure paths can be driven on purpose.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FailureRun.h"
#include "engine/core/FileRotation.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/DelayedCalls.h"

namespace Engine::Sdk {

class LocalAnalyticsSdk final : public AnalyticsSdk {
public:
    struct Settings {
        std::string dependencyStatus = "Available";  // a DependencyStatus name
        double dependencyCheckSeconds = 0.5;          // real seconds until the check answers
        std::vector<std::string> failingEvents;       // LogEvent of these names throws
        std::vector<std::string> failingUserProperties;
        // At this size the file becomes analytics.jsonl.1 (replacing the one before) and a new one starts.
        std::uint64_t maxFileBytes = FileRotation::DefaultLimit;
        std::filesystem::path file;                   // empty: Paths::AnalyticsFile(); not a setting

        template <class Archive> void Fields(Archive& ar) {
            ar("dependencyStatus", dependencyStatus);
            ar("dependencyCheckSeconds", dependencyCheckSeconds);
            ar("failingEvents", failingEvents);
            ar("failingUserProperties", failingUserProperties);
            ar("maxFileBytes", maxFileBytes);
        }
    };

    static Settings LoadSettings();
    explicit LocalAnalyticsSdk(Settings settings);
    // With the settings file.
    LocalAnalyticsSdk();

    std::string Name() const override { return "LocalAnalytics"; }
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) override;
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    const std::filesystem::path& File() const { return file; }
    // Lines (events and user properties) that the file did not take; the first such failure is
    // logged once, with the file and the reason, and the SDK goes on without throwing.
    std::uint64_t UnwrittenLines() const { return unwrittenLines; }

private:
    void Append(const std::string& line);
    static std::string SessionMark();

    Settings settings;
    std::filesystem::path file;
    DelayedCalls later;
    bool sessionMarked = false;
    std::uint64_t unwrittenLines = 0;
    FailureRun unwrittenRun;  // lines not written since the last one that was
};

}  // namespace Engine::Sdk
