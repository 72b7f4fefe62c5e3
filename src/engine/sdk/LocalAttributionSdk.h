#pragma once
// Our attribution SDK stand-in: once started with an app token it reports an organic install after
// a delay, and keeps the revenue and events it is given. Settings (assets/Sdk/Attribution.json or
// the data folder's Sdk/Attribution.json) set the delay and the record, or make it never answer.

#include <optional>
#include <vector>

#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/DelayedCalls.h"

namespace Engine::Sdk {

class LocalAttributionSdk final : public AttributionSdk {
public:
    struct Settings {
        bool initialises = true;         // false: starts, but never learns an attribution
        double attributionSeconds = 2.0;  // real seconds from Start to the first report
        Attribution attribution = Organic();  // what is reported
    };

    // An install that no campaign brought.
    static Attribution Organic();
    static Settings LoadSettings();
    explicit LocalAttributionSdk(Settings settings);
    LocalAttributionSdk();

    void Start(const Config& config, AttributionCallback onAttributionChanged) override;
    void GetAttribution(AttributionCallback callback) override;
    void TrackAdRevenue(const AdRevenue& revenue) override;
    void TrackEvent(const std::string& eventToken) override;

    bool Started() const { return started; }
    const std::optional<Attribution>& Current() const { return current; }
    const Config& StartConfig() const { return config; }
    const std::vector<AdRevenue>& Revenues() const { return revenues; }
    const std::vector<std::string>& Events() const { return events; }

private:
    Settings settings;
    Config config;
    bool started = false;
    std::optional<Attribution> current;
    std::vector<AdRevenue> revenues;
    std::vector<std::string> events;
    DelayedCalls later;
};

}  // namespace Engine::Sdk
