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

LocalAttributionSdk::Settings LocalAttributionSdk::LoadSettings() {
    const SdkConfig config = SdkConfig::Load("Attribution");
    Settings s;
    Attribution& a = s.attribution;
    config.Read("initialises", s.initialises);
    config.Read("attributionSeconds", s.attributionSeconds);
    config.Read("trackerToken", a.trackerToken);
    config.Read("trackerName", a.trackerName);
    config.Read("network", a.network);
    config.Read("campaign", a.campaign);
    config.Read("adgroup", a.adgroup);
    config.Read("creative", a.creative);
    config.Read("clickLabel", a.clickLabel);
    config.Read("costType", a.costType);
    double cost = -1.0;
    config.Read("costAmount", cost);
    if (cost >= 0.0) a.costAmount = cost;
    config.Read("costCurrency", a.costCurrency);
    config.WarnUnknown({"initialises", "attributionSeconds", "trackerToken", "trackerName", "network", "campaign",
                        "adgroup", "creative", "clickLabel", "costType", "costAmount", "costCurrency"});
    return s;
}

LocalAttributionSdk::LocalAttributionSdk(Settings settings) : settings(std::move(settings)) {}
LocalAttributionSdk::LocalAttributionSdk() : LocalAttributionSdk(LoadSettings()) {}

void LocalAttributionSdk::Start(const Config& startConfig, AttributionCallback onAttributionChanged) {
    if (started) {
        Log::Warning("LocalAttribution: started twice; the second start is ignored");
        return;
    }
    config = startConfig;
    if (config.appToken.empty()) {
        Log::Error("LocalAttribution: no app token; attribution stays off");
        return;
    }
    started = true;
    Log::Info("LocalAttribution: started (" + config.environment + ")");
    if (!settings.initialises) return;
    later.After(settings.attributionSeconds, [this, callback = std::move(onAttributionChanged)] {
        current = settings.attribution;
        if (callback) callback(*current);
    });
}

void LocalAttributionSdk::GetAttribution(AttributionCallback callback) {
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
