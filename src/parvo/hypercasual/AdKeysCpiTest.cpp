#include "parvo/hypercasual/AdKeysCpiTest.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/sdk/SdkConfig.h"

namespace Parvo {
namespace {

const bool registered = AdKeys::Register("AdKeysCpiTest", [] { return std::make_unique<AdKeysCpiTest>(); });

std::optional<std::string> ReadKey(const Engine::Sdk::SdkConfig& config, const char* key, bool (*valid)(const std::string&),
                                   const char* form) {
    std::string value;
    config.Read(key, value);
    if (value.empty()) {
        Engine::Log::Error(fmt::format("{}: \"{}\" is missing; that key stays unset.", config.File(), key));
        return std::nullopt;
    }
    if (!valid(value)) {
        Engine::Log::Error(fmt::format("{}: \"{}\" should be {}; that key stays unset.", config.File(), key, form));
        return std::nullopt;
    }
    return value;
}

}  // namespace

AdKeysCpiTest::AdKeysCpiTest() {
    const auto config = Engine::Sdk::SdkConfig::Load("AdKeys");
    attributionAppToken = ReadKey(config, "attributionAppToken", &IsAppToken, "12 lower-case letters and digits");
    interstitialAdUnitId = ReadKey(config, "interstitialAdUnitId", &IsAdUnitId, "16 lower-case hexadecimal digits");
    rewardedAdUnitId = ReadKey(config, "rewardedAdUnitId", &IsAdUnitId, "16 lower-case hexadecimal digits");
    bannerAdUnitId = ReadKey(config, "bannerAdUnitId", &IsAdUnitId, "16 lower-case hexadecimal digits");
    config.WarnUnknown({"attributionAppToken", "interstitialAdUnitId", "rewardedAdUnitId", "bannerAdUnitId"});
}

bool AdKeysCpiTest::IsAppToken(const std::string& value) {
    return value.size() == 12 && std::all_of(value.begin(), value.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

bool AdKeysCpiTest::IsAdUnitId(const std::string& value) {
    return value.size() == 16 && std::all_of(value.begin(), value.end(), [](char c) {
               return (c >= 'a' && c <= 'f') || (c >= '0' && c <= '9');
           });
}

}  // namespace Parvo
