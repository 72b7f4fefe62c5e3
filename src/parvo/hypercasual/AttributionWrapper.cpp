/*
 * Connects the game to an attribution SDK: it starts the SDK with an app token from the key set,
 * stores the attribution that comes back and forwards ad revenue and events. ManualStart normally
 * comes first, because the status check and both send methods return at once while no SDK is set.
 * Reports arrive by two routes, the callback given at start and the answer to a status check, and
 * both end in OnAttributionChanged, which replaces the stored attribution as a whole.
 */
#include "parvo/hypercasual/AttributionWrapper.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/sdk/LocalAttributionSdk.h"
#include "parvo/hypercasual/AdKeys.h"

namespace Parvo::HyperCasual {

std::string AttributionWrapper::AttributionInfo::ToString() const {
    // A missing cost amount prints as 0, just like a reported cost of zero; CostAmount itself
    // tells the two apart.
    return fmt::format(
        "[AttributeionInfo]\n\tAdId: {}\n\tNetwork: {}\n\tAdGroup: {}\n\tCampaign: {}\n\tCreative: {}\n\tClickLabel: {}"
        "\n\tTrackerName: {}\n\tTrackerToken: {}\n\tCostType: {}\n\tCostAmount: {}\n\tCostCurrency: {}"
        "\n\tSocialInstallReferrer: {}",
        AdId, Network, AdGroup, Campaign, Creative, ClickLabel, TrackerName, TrackerToken, CostType,
        CostAmount.value_or(0.0), CostCurrency, SocialInstallReferrer);
}

AttributionWrapper::AttributionWrapper() = default;
AttributionWrapper::~AttributionWrapper() = default;

void AttributionWrapper::ManualStart(std::shared_ptr<const AdKeys> keys) {
    // Whichever set is used, it is read through adKeys from here on, since the move leaves `keys`
    // null.
    adKeys = keys ? std::move(keys) : std::shared_ptr<const AdKeys>(AdKeys::Instantiate());
    // An SDK given through SetSdk, or left from an earlier start, is kept.
    if (!sdk) sdk = std::make_shared<Engine::Sdk::LocalAttributionSdk>();
    Engine::Sdk::AttributionSdk::Config config;
    // A key set without a token does not stop the start; the SDK then receives an empty one.
    config.appToken = adKeys->AttributionAppToken().value_or("");
    config.environment = Engine::Sdk::AttributionSdk::environmentProduction;
    config.allowSuppressLogLevel = true;
    // The SDK may outlive this component's interest: answers for a destroyed wrapper are dropped.
    const Engine::Ref<AttributionWrapper> self(this);
    sdk->Start(config, [self](const Engine::Sdk::AttributionSdk::Attribution& record) {
        if (self) self->OnAttributionChanged(record);
    });
}

void AttributionWrapper::CheckNewAttStatus() {
    if (!sdk) return;
    const Engine::Ref<AttributionWrapper> self(this);
    sdk->GetAttribution([self](const Engine::Sdk::AttributionSdk::Attribution& record) {
        if (self) self->OnAttributionChanged(record);
    });
    // Reports the request, not its result: the attribution gets its own log line in
    // OnAttributionChanged.
    Engine::Log::Info("AttributionWrapper.CheckNewAttStatus: asked the SDK for the current attribution");
}

// Fills a fresh value and moves it in, so nothing from an earlier report lingers in a field the
// new one leaves empty.
void AttributionWrapper::OnAttributionChanged(const Engine::Sdk::AttributionSdk::Attribution& record) {
    AttributionInfo info;
    info.TrackerToken = record.trackerToken;
    info.TrackerName = record.trackerName;
    info.Network = record.network;
    info.Campaign = record.campaign;
    info.AdGroup = record.adgroup;
    info.Creative = record.creative;
    info.ClickLabel = record.clickLabel;
    info.CostType = record.costType;
    info.CostAmount = record.costAmount;
    info.CostCurrency = record.costCurrency;
    info.SocialInstallReferrer = record.fbInstallReferrer;
    attribution = std::move(info);
    // Must read `attribution`, as `info` has just been moved from.
    Engine::Log::Info(attribution->ToString());
}

void AttributionWrapper::SendAdRevenueEvent(double revenue, const std::string& networkName,
                                            const std::string& adUnitId, const std::string& placement) {
    if (!sdk) return;
    Engine::Sdk::AttributionSdk::AdRevenue record;
    record.source = Engine::Sdk::AttributionSdk::adRevenueSourceMediation;
    record.revenue = revenue;
    // The currency is fixed, so callers have to pass revenue in US dollars.
    record.currency = "USD";
    record.adRevenueNetwork = networkName;
    record.adRevenueUnit = adUnitId;
    record.adRevenuePlacement = placement;
    sdk->TrackAdRevenue(record);
}

void AttributionWrapper::SendEvent(const std::string& token) {
    // An empty token drops the event without a log line.
    if (sdk && !token.empty()) sdk->TrackEvent(token);
}

}  // namespace Parvo::HyperCasual
