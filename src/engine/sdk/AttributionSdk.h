#pragma once
// The install-attribution SDK as the framework uses it: started once with the app token, it tells
// where the install came from (an attribution record) whenever it learns or revises that, and
// takes ad revenue and tracked events. Callbacks arrive on the main thread, on a later frame.

#include <functional>
#include <optional>
#include <string>

namespace Engine::Sdk {

class AttributionSdk {
public:
    static constexpr const char* environmentProduction = "production";
    static constexpr const char* environmentSandbox = "sandbox";
    // Revenue source naming the ad mediation SDK the game uses.
    static constexpr const char* adRevenueSourceMediation = "local_mediation";

    struct Config {
        std::string appToken;  // an account setting: never logged
        std::string environment = environmentProduction;
        bool allowSuppressLogLevel = false;
    };

    struct Attribution {
        std::string trackerToken;
        std::string trackerName;
        std::string network;
        std::string campaign;
        std::string adgroup;
        std::string creative;
        std::string clickLabel;
        std::string costType;
        std::optional<double> costAmount;
        std::string costCurrency;
        std::string fbInstallReferrer;
    };

    struct AdRevenue {
        std::string source;
        double revenue = 0.0;
        std::string currency;
        std::string adRevenueNetwork;
        std::string adRevenueUnit;
        std::string adRevenuePlacement;
    };

    using AttributionCallback = std::function<void(const Attribution&)>;

    virtual ~AttributionSdk() = default;
    virtual void Start(const Config& config, AttributionCallback onAttributionChanged) = 0;
    // Answers with the current attribution once there is one.
    virtual void GetAttribution(AttributionCallback callback) = 0;
    virtual void TrackAdRevenue(const AdRevenue& revenue) = 0;
    virtual void TrackEvent(const std::string& eventToken) = 0;
};

}  // namespace Engine::Sdk
