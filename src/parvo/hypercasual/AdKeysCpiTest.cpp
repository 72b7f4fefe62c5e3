/*
 * Loads the key-set file once, in the constructor, and keeps those keys that have the expected
 * form. Each value passes through Checked, which turns a missing or malformed one into an unset
 * key, so one bad key does not affect the others. The attribution event token is not read and
 * stays at the base class's none.
 */
#include "parvo/hypercasual/AdKeysCpiTest.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/sdk/SdkConfig.h"

namespace Parvo {
namespace {

// The key-set file's record.
struct KeyFile {
    // A field the file does not supply stays empty, which Checked reports as missing.
    std::string attributionAppToken, interstitialAdUnitId, rewardedAdUnitId, bannerAdUnitId;

    // The names given here are the key names looked up in the file, so renaming one breaks
    // existing files.
    template <class Archive>
    void Fields(Archive& ar) {
        ar("attributionAppToken", attributionAppToken);
        ar("interstitialAdUnitId", interstitialAdUnitId);
        ar("rewardedAdUnitId", rewardedAdUnitId);
        ar("bannerAdUnitId", bannerAdUnitId);
    }
};

// The key, or none with its name (never its value) logged when it is missing or malformed.
std::optional<std::string> Checked(const std::string& value, const std::string& file, const char* key,
                                   bool (*valid)(const std::string&), const char* form) {
    // Tested before the form, so that an absent key is reported as missing and not as malformed.
    if (value.empty()) {
        Engine::Log::Error(fmt::format("{}: \"{}\" is missing; that key stays unset.", file, key));
        return std::nullopt;
    }
    if (!valid(value)) {
        Engine::Log::Error(fmt::format("{}: \"{}\" should be {}; that key stays unset.", file, key, form));
        return std::nullopt;
    }
    return value;
}

// Completes the "should be ..." message for the three ad unit ids; keep it in step with
// IsAdUnitId.
constexpr const char* hexForm = "16 lower-case hexadecimal digits";

}  // namespace

AdKeysCpiTest::AdKeysCpiTest() {
    const auto config = Engine::Sdk::SdkConfig::Load("AdKeys");
    const std::string& file = config.File();
    if (!config.Found()) {
        // The file's own problem is logged already; its keys are not "missing" one by one.
        Engine::Log::Error(fmt::format("{}: no key is set (no ads, no attribution).", file));
        // The members keep their initial nullopt, so the getters report no keys.
        return;
    }
    KeyFile keys;
    config.ReadFields(keys);
    attributionAppToken = Checked(keys.attributionAppToken, file, "attributionAppToken", &IsAppToken,
                                  "12 lower-case letters and digits");
    interstitialAdUnitId = Checked(keys.interstitialAdUnitId, file, "interstitialAdUnitId", &IsAdUnitId, hexForm);
    rewardedAdUnitId = Checked(keys.rewardedAdUnitId, file, "rewardedAdUnitId", &IsAdUnitId, hexForm);
    bannerAdUnitId = Checked(keys.bannerAdUnitId, file, "bannerAdUnitId", &IsAdUnitId, hexForm);
}

bool AdKeysCpiTest::IsAppToken(const std::string& value) {
    // Upper-case letters fail: "abc123def456" passes, "ABC123def456" does not.
    return value.size() == 12 && std::all_of(value.begin(), value.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

bool AdKeysCpiTest::IsAdUnitId(const std::string& value) {
    // Letters past f fail even at the right length, so "0123456789abcdef" passes and
    // "0123456789abcdeg" does not.
    return value.size() == 16 && std::all_of(value.begin(), value.end(), [](char c) {
               return (c >= 'a' && c <= 'f') || (c >= '0' && c <= '9');
           });
}

}  // namespace Parvo
