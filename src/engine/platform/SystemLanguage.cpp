/*
 * Maps a locale string to one of the known languages. Current prefers the override, then passes
 * the first non-empty locale variable to FromLocale, which strips the string down to a lower-case
 * tag and compares its language and region.
 */
#include "engine/platform/SystemLanguage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace Engine {
namespace {

std::optional<SystemLanguage::Language>& Override() {
    static std::optional<SystemLanguage::Language> value;
    return value;
}

// The lambda takes unsigned char because tolower is undefined for negative values other than EOF.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

SystemLanguage::Language SystemLanguage::FromLocale(std::string_view locale) {
    // LANGUAGE may list several ("ja:en"); the first counts. Encoding and modifier do not matter.
    locale = locale.substr(0, locale.find(':'));
    // Without a match find_first_of returns npos, and substr then keeps the whole text.
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::string tag = Lower(locale);
    if (tag.empty()) return Language::Unknown;
    if (tag == "c" || tag == "posix") return Language::English;
    const std::string language = tag.substr(0, tag.find_first_of("_-"));
    // "zh_TW.UTF-8" arrives here as "zh_tw" and gives region "tw". A bare "zh" has no separator to
    // skip, and substr(3) on it would throw, hence the size test.
    const std::string region = language.size() < tag.size() ? tag.substr(language.size() + 1) : "";
    if (language == "en") return Language::English;
    if (language == "ja") return Language::Japanese;
    if (language == "zh") {
        if (region == "cn" || region == "sg" || region == "hans") return Language::ChineseSimplified;
        if (region == "tw" || region == "hk" || region == "mo" || region == "hant") return Language::ChineseTraditional;
        return Language::Chinese;
    }
    return Language::Other;
}

SystemLanguage::Language SystemLanguage::Current() {
    if (Override()) return *Override();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return FromLocale(value);
    return Language::Unknown;
}

void SystemLanguage::SetOverride(std::optional<Language> language) { Override() = language; }

}  // namespace Engine
