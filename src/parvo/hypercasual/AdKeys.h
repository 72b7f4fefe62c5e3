#pragma once
// The key set: the attribution app token and the ad unit ids of the game's accounts. The base set
// has none (no advertisements, no attribution). A game supplies its set by deriving from AdKeys and
// registering the class; Instantiate makes the first registered one, in name order.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Parvo {

class AdKeys {
public:
    using Factory = std::function<std::unique_ptr<AdKeys>()>;

    virtual ~AdKeys() = default;

    // Account settings: pass them to the SDKs, never to the log.
    virtual std::optional<std::string> AttributionAppToken() const { return std::nullopt; }
    virtual std::optional<std::string> AttributionEventToken() const { return std::nullopt; }
    virtual std::optional<std::string> InterstitialAdUnitId() const { return std::nullopt; }
    virtual std::optional<std::string> RewardedAdUnitId() const { return std::nullopt; }
    virtual std::optional<std::string> BannerAdUnitId() const { return std::nullopt; }

    // The key set in use: the first registered derived set by type name; the base set, with an
    // error logged, when there is none.
    static std::unique_ptr<AdKeys> Instantiate();

    // The registry of derived sets (each registers itself once, from its source file).
    static bool Register(std::string typeName, Factory factory);
    static bool Unregister(const std::string& typeName);
    static std::vector<std::string> Registered();
};

}  // namespace Parvo
