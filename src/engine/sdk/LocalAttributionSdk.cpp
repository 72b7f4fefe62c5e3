/*
 * Answers as an attribution service from a configured record. Start with an app token turns it on
 * and sets a timer that stores the attribution in current and reports it; GetAttribution has an
 * answer only from then on. Ad revenue and events are kept in memory once started and dropped
 * before that.
 */
#include "engine/sdk/LocalAttributionSdk.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/sdk/SdkConfig.h"

namespace Engine::Sdk {

AttributionSdk::Attribution LocalAttributionSdk::Organic() {
    Attribution a;
    a.trackerToken = "organic";
    a.trackerName = "Organic";
    a.network = "Organic";
    return a;
}

namespace {

// The settings file's record: the attribution's fields flat, a negative cost for none.
struct SettingsFile {
    LocalAttributionSdk::Settings settings;
    double costAmount = -1.0;

    template <class Archive>
    void Fields(Archive& ar) {
        // Settings begins with Organic's values, so this record is filled in over an organic
        // install.
        AttributionSdk::Attribution& a = settings.attribution;
        ar("initialises", settings.initialises);
        ar("attributionSeconds", settings.attributionSeconds);
        ar("trackerToken", a.trackerToken);
        ar("trackerName", a.trackerName);
        ar("network", a.network);
        ar("campaign", a.campaign);
        ar("adgroup", a.adgroup);
        ar("creative", a.creative);
        ar("clickLabel", a.clickLabel);
        ar("costType", a.costType);
        ar("costAmount", costAmount);
        ar("costCurrency", a.costCurrency);
    }
};

}  // namespace

LocalAttributionSdk::Settings LocalAttributionSdk::LoadSettings() {
    SettingsFile file;
    SdkConfig::Load("Attribution").ReadFields(file);
    // Zero is a real cost and is copied. The default of -1 leaves the attribution's costAmount as
    // it was.
    if (file.costAmount >= 0.0) file.settings.attribution.costAmount = file.costAmount;
    return file.settings;
}

LocalAttributionSdk::LocalAttributionSdk(Settings settings) : settings(std::move(settings)) {}
LocalAttributionSdk::LocalAttributionSdk() : LocalAttributionSdk(LoadSettings()) {}

void LocalAttributionSdk::Start(const Config& startConfig, AttributionCallback onAttributionChanged) {
    if (started) {
        Log::Warning("LocalAttribution: started twice; the second start is ignored");
        return;
    }
    // Stored before the token check, so StartConfig shows the configuration even of a refused
    // start. started stays false in that case, and a later Start with a token still works.
    config = startConfig;
    if (config.appToken.empty()) {
        Log::Error("LocalAttribution: no app token; attribution stays off");
        return;
    }
    started = true;
    Log::Info("LocalAttribution: started (" + config.environment + ")");
    // The SDK counts as started and keeps revenue and events, but the callback is dropped and
    // current stays empty.
    if (!settings.initialises) return;
    later.After(settings.attributionSeconds, [this, callback = std::move(onAttributionChanged)] {
        // Set before the callback runs, so that a GetAttribution made from inside it already finds
        // a record.
        current = settings.attribution;
        if (callback) callback(*current);
    });
}

void LocalAttributionSdk::GetAttribution(AttributionCallback callback) {
    // A request made before the first report is not queued; its callback is never called, and the
    // caller has to ask again.
    if (!current || !callback) return;
    later.After(0.0, [this, callback = std::move(callback)] { callback(*current); });
}

void LocalAttributionSdk::TrackAdRevenue(const AdRevenue& revenue) {
    if (!started) return;
    revenues.push_back(revenue);
    Log::Info(fmt::format("LocalAttribution: ad revenue {} {} from {} ({})", revenue.revenue, revenue.currency,
                          revenue.adRevenueNetwork, revenue.source));
}

void LocalAttributionSdk::TrackEvent(const std::string& eventToken) {
    if (started) events.push_back(eventToken);
}

}  // namespace Engine::Sdk
