#pragma once
// The framework's side of the install-attribution SDK: starts it with the key set's app token,
// keeps the latest attribution it reports, and passes ad revenue and events on.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/sdk/AttributionSdk.h"

namespace Parvo {
class AdKeys;
}

namespace Parvo::HyperCasual {

class AttributionWrapper final : public Engine::Component {
public:
    struct AttributionInfo {
        std::string AdId;
        std::string Network;
        std::string AdGroup;
        std::string Campaign;
        std::string Creative;
        std::string ClickLabel;
        std::string TrackerName;
        std::string TrackerToken;
        std::string CostType;
        std::optional<double> CostAmount;
        std::string CostCurrency;
        std::string SocialInstallReferrer;

        // "[AttributeionInfo]" and one tab-indented "name: value" line per field.
        std::string ToString() const;
    };

    AttributionWrapper();
    ~AttributionWrapper() override;

    // The SDK to talk to; the local stand-in unless set before ManualStart.
    void SetSdk(std::shared_ptr<Engine::Sdk::AttributionSdk> value) { sdk = std::move(value); }
    const std::shared_ptr<Engine::Sdk::AttributionSdk>& Sdk() const { return sdk; }

    // None until the SDK has reported.
    const std::optional<AttributionInfo>& Attribution() const { return attribution; }

    // Starts the SDK with the key set's app token; `keys` is the set the caller already read (read
    // here when null), so the key set's problems are logged once.
    void ManualStart(std::shared_ptr<const AdKeys> keys = nullptr);
    void CheckNewAttStatus();
    void OnAttributionChanged(const Engine::Sdk::AttributionSdk::Attribution& record);
    void SendAdRevenueEvent(double revenue, const std::string& networkName, const std::string& adUnitId,
                            const std::string& placement);
    void SendEvent(const std::string& token);
    void OnMediationSdkInitialized() { CheckNewAttStatus(); }

private:
    std::optional<AttributionInfo> attribution;
    std::shared_ptr<const AdKeys> adKeys;
    std::shared_ptr<Engine::Sdk::AttributionSdk> sdk;
};

}  // namespace Parvo::HyperCasual
