#pragma once
// The game's key set. The keys are account settings, kept in the key-set file (assets/Sdk/AdKeys.json,
// or the data folder's Sdk/AdKeys.json), never in code or in a log line. A key of the wrong form is
// reported by name and left unset.

#include "parvo/hypercasual/AdKeys.h"

namespace Parvo {

class AdKeysCpiTest final : public AdKeys {
public:
    AdKeysCpiTest();

    std::optional<std::string> AttributionAppToken() const override { return attributionAppToken; }
    std::optional<std::string> InterstitialAdUnitId() const override { return interstitialAdUnitId; }
    std::optional<std::string> RewardedAdUnitId() const override { return rewardedAdUnitId; }
    std::optional<std::string> BannerAdUnitId() const override { return bannerAdUnitId; }

    // 12 lower-case letters and digits.
    static bool IsAppToken(const std::string& value);
    // 16 lower-case hexadecimal digits.
    static bool IsAdUnitId(const std::string& value);

private:
    std::optional<std::string> attributionAppToken;
    std::optional<std::string> interstitialAdUnitId;
    std::optional<std::string> rewardedAdUnitId;
    std::optional<std::string> bannerAdUnitId;
};

}  // namespace Parvo
