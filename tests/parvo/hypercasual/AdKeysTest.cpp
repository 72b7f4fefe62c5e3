/*
 * Checks how a game's account keys get from the AdKeys settings file to their readers, and what
 * the log says when the file or a value in it is unusable. Key sets are made through a registry of
 * named factories, which Instantiate picks from, or built directly where a case has written its
 * own file. The registry is static state shared by the cases, so a case that empties it has to put
 * the game's set back. A refused key comes out as an empty optional, which callers have to test
 * before use.
 */
#include <gtest/gtest.h>

#include "parvo/hypercasual/AdKeys.h"
#include "parvo/hypercasual/AdKeysCpiTest.h"
#include "parvo/hypercasual/DataDirFixture.h"

using namespace Engine;
using Parvo::AdKeys;
using Parvo::AdKeysCpiTest;

namespace {

class AdKeysTest : public DataDirTest {};

// Overrides a single getter, so the banner id alone tells whether this set or the game's set was
// picked.
struct OtherKeys final : AdKeys {
    std::optional<std::string> BannerAdUnitId() const override { return "other"; }
};

}  // namespace

TEST_F(AdKeysTest, TheGameSetReadsItsAccountSettingsFromTheKeySetFile) {
    // The whole list is compared, so a set left registered by another case would fail here too.
    EXPECT_EQ(AdKeys::Registered(), std::vector<std::string>{"AdKeysCpiTest"});
    const auto keys = AdKeys::Instantiate();
    ASSERT_TRUE(dynamic_cast<AdKeysCpiTest*>(keys.get()));
    for (const auto& key : {keys->InterstitialAdUnitId(), keys->RewardedAdUnitId(), keys->BannerAdUnitId()}) {
        ASSERT_TRUE(key);
        EXPECT_TRUE(AdKeysCpiTest::IsAdUnitId(*key));
    }
    ASSERT_TRUE(keys->AttributionAppToken());
    EXPECT_TRUE(AdKeysCpiTest::IsAppToken(*keys->AttributionAppToken()));
    EXPECT_FALSE(keys->AttributionEventToken());
}

TEST_F(AdKeysTest, KeysOfTheWrongFormAreNamedButNeverLogged) {
    LogRecorder log;
    // "SECRET-TOKEN" has the right length of 12, so it is refused for its capitals and hyphen. The
    // rewarded id likewise has 16 digits but in upper case, and the banner id is a number instead
    // of a string.
    WriteSdkSettings("AdKeys", R"({"attributionAppToken": "SECRET-TOKEN", "interstitialAdUnitId": "0123456789abcdef",
                                   "rewardedAdUnitId": "0123456789ABCDEF", "bannerAdUnitId": 7})");
    const AdKeysCpiTest keys;
    EXPECT_FALSE(keys.AttributionAppToken());
    EXPECT_EQ(keys.InterstitialAdUnitId(), "0123456789abcdef");
    EXPECT_FALSE(keys.RewardedAdUnitId());
    EXPECT_FALSE(keys.BannerAdUnitId());
    EXPECT_TRUE(log.Contains(LogType::Error, "\"attributionAppToken\" should be 12 lower-case letters and digits"));
    EXPECT_TRUE(log.Contains(LogType::Error, "\"rewardedAdUnitId\" should be 16 lower-case hexadecimal digits"));
    EXPECT_TRUE(log.Contains(LogType::Error, "\"bannerAdUnitId\""));
    // The valid interstitial id is covered as well: it shares the digits searched for here with
    // the refused rewarded id.
    for (const auto& [type, line] : log.lines) {
        EXPECT_EQ(line.find("SECRET-TOKEN"), std::string::npos) << line;
        EXPECT_EQ(line.find("0123456789"), std::string::npos) << line;
    }
}

TEST_F(AdKeysTest, AKeySetFileThatDoesNotReadIsOneProblemNotFourMissingKeys) {
    // The first text is JSON that breaks off; the second parses but is an array, which cannot hold
    // named keys.
    for (const char* text : {R"({"attributionAppToken": )", "[1, 2]"}) {
        SCOPED_TRACE(text);
        WriteSdkSettings("AdKeys", text);
        LogRecorder log;
        const AdKeysCpiTest keys;
        EXPECT_FALSE(keys.AttributionAppToken());
        EXPECT_FALSE(keys.BannerAdUnitId());
        // Two getters have been called by now, so the count also shows that reading a key adds no
        // further line.
        EXPECT_EQ(log.lines.size(), 2u) << "what is wrong with the file, and that no key is set";
        EXPECT_TRUE(log.Contains(LogType::Error, "AdKeys.json: no key is set (no ads, no attribution)."));
        EXPECT_FALSE(log.Contains(LogType::Error, "is missing"));
    }
}

TEST_F(AdKeysTest, TheFirstRegisteredSetByNameIsUsedAndNoneGivesTheEmptyBaseSet) {
    // "AdKeysAaa" sorts before "AdKeysCpiTest", so it wins although it was registered later.
    ASSERT_TRUE(AdKeys::Register("AdKeysAaa", [] { return std::make_unique<OtherKeys>(); }));
    // A name already taken is refused with false.
    EXPECT_FALSE(AdKeys::Register("AdKeysAaa", [] { return std::make_unique<OtherKeys>(); }));
    EXPECT_EQ(AdKeys::Instantiate()->BannerAdUnitId(), "other");
    AdKeys::Unregister("AdKeysAaa");

    const auto registered = AdKeys::Registered();
    // The loop runs over its own copy of the names, because Unregister changes the registry.
    for (const auto& name : registered) AdKeys::Unregister(name);
    LogRecorder log;
    const auto keys = AdKeys::Instantiate();
    EXPECT_TRUE(log.Contains(LogType::Error, "AdKeys の派生クラスが見当たりません。"));
    EXPECT_FALSE(keys->AttributionAppToken());
    EXPECT_FALSE(keys->InterstitialAdUnitId());
    EXPECT_FALSE(keys->RewardedAdUnitId());
    EXPECT_FALSE(keys->BannerAdUnitId());
    // Puts the game's set back; without it, later cases in the same process would get the empty
    // base set.
    AdKeys::Register("AdKeysCpiTest", [] { return std::make_unique<AdKeysCpiTest>(); });
}
