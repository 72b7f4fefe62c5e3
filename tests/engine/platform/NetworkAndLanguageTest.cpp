/*
 * Checks how system facts become engine enums: network interfaces become a reachability, and
 * locale strings become a language. Both tables hand their input straight to the translating
 * function, so those results do not depend on the machine running the test; only the last
 * reachability query asks the system.
 */
#include <gtest/gtest.h>

#include <net/if.h>
#include <sys/socket.h>

#include "engine/platform/Network.h"
#include "engine/platform/SystemLanguage.h"

using namespace Engine;

TEST(Network, SomeUpAndRunningInterfaceWithAnAddressBesidesLoopbackCounts) {
    using R = Network::Reachability;
    const unsigned live = IFF_UP | IFF_RUNNING;
    const struct {
        std::vector<Network::Interface> interfaces;
        R expected;
    } cases[] = {
        {{}, R::NotReachable},
        {{{live | IFF_LOOPBACK, AF_INET}, {live | IFF_LOOPBACK, AF_INET6}}, R::NotReachable},
        {{{IFF_UP, AF_INET}}, R::NotReachable},             // cable out
        {{{live, 0}, {live, AF_PACKET}}, R::NotReachable},   // no address yet
        {{{live | IFF_LOOPBACK, AF_INET}, {live, AF_INET6}}, R::ReachableViaLocalAreaNetwork},
        {{{live, AF_INET}}, R::ReachableViaLocalAreaNetwork},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Network::FromInterfaces(cases[i].interfaces), cases[i].expected);
    }
    // The override is static state that stays until nullopt clears it, so it must go before the
    // final query can reach the system.
    Network::SetOverride(R::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Network::GetReachability(), R::ReachableViaCarrierDataNetwork);
    Network::SetOverride(std::nullopt);
    Network::GetReachability();  // the system's own answer, whatever it is, without failing
}

TEST(SystemLanguage, ReadsTheLanguageOfALocale) {
    using L = SystemLanguage::Language;
    // Region or script picks the Chinese variant, and a bare zh stays plain Chinese. Encodings and
    // modifiers such as .UTF-8 or @euro do not matter, and in a list like ja:en the first entry
    // wins.
    const struct { const char* locale; L language; } cases[] = {
        {"ja_JP.UTF-8", L::Japanese}, {"zh_CN.UTF-8", L::ChineseSimplified}, {"zh_SG", L::ChineseSimplified},
        {"zh_TW.Big5", L::ChineseTraditional}, {"zh_HK", L::ChineseTraditional}, {"zh", L::Chinese},
        {"zh-Hant", L::ChineseTraditional}, {"en_GB.UTF-8", L::English}, {"C", L::English}, {"C.UTF-8", L::English},
        {"POSIX", L::English}, {"fr_FR@euro", L::Other}, {"ja:en", L::Japanese}, {"", L::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(SystemLanguage::FromLocale(c.locale), c.language);
    }
}
