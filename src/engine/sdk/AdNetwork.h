#pragma once
// The ad mediation SDK as the framework uses it: initialisation, the country of the configuration,
// interstitial, rewarded and banner ad units by id, debugging screens, and callbacks that arrive on
// the main thread.

#include <string>

#include "engine/core/Math.h"
#include "engine/sdk/SdkEvent.h"

namespace Engine::Sdk {

class AdNetwork {
public:
    struct AdInfo {
        double Revenue = 0.0;  // USD for this impression; 0 when unknown
        std::string NetworkName;
        std::string AdUnitIdentifier;
        std::string Placement;
    };
    struct ErrorInfo {
        int Code = 0;
        std::string Message;
    };
    struct Reward {
        std::string Label;
        int Amount = 0;
    };

    virtual ~AdNetwork() = default;

    // May throw when the SDK cannot start at all.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual std::string CountryCode() const = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement) = 0;
    virtual void LoadRewarded(const std::string& adUnitId) = 0;
    virtual bool IsRewardedReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewarded(const std::string& adUnitId) = 0;

    virtual void CreateBannerAtBottomCenter(const std::string& adUnitId) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, const Color& color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    virtual void ShowMediationDebugger() = 0;
    virtual void ShowCreativeDebugger() = 0;

    // Callbacks, each with the ad unit id.
    SdkEvent<const std::string&, const AdInfo&> InterstitialHidden;
    SdkEvent<const std::string&, const ErrorInfo&, const AdInfo&> InterstitialDisplayFailed;
    SdkEvent<const std::string&, const ErrorInfo&> InterstitialLoadFailed;
    SdkEvent<const std::string&, const AdInfo&> InterstitialRevenuePaid;
    SdkEvent<const std::string&, const AdInfo&> InterstitialClicked;

    SdkEvent<const std::string&, const AdInfo&> RewardedHidden;
    SdkEvent<const std::string&, const ErrorInfo&, const AdInfo&> RewardedDisplayFailed;
    SdkEvent<const std::string&, const ErrorInfo&> RewardedLoadFailed;
    SdkEvent<const std::string&, const AdInfo&> RewardedRevenuePaid;
    SdkEvent<const std::string&, const Reward&, const AdInfo&> RewardReceived;
    SdkEvent<const std::string&, const AdInfo&> RewardedClicked;

    SdkEvent<const std::string&, const AdInfo&> BannerLoaded;
    SdkEvent<const std::string&, const AdInfo&> BannerRevenuePaid;
    SdkEvent<const std::string&, const AdInfo&> BannerClicked;
};

}  // namespace Engine::Sdk
