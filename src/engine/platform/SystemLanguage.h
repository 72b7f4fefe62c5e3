#pragma once
// The user's language, from the locale variables (LANGUAGE, LC_ALL, LC_MESSAGES, LANG: the first
// set one wins, as gettext reads them).

#include <optional>
#include <string_view>

namespace Engine {

class SystemLanguage {
public:
    enum class Language { Unknown, English, Japanese, Chinese, ChineseSimplified, ChineseTraditional, Other };

    static Language Current();
    // "ja_JP.UTF-8" → Japanese, "zh_CN" → ChineseSimplified, "zh_TW" → ChineseTraditional, "zh" → Chinese.
    static Language FromLocale(std::string_view locale);
    // Pins the answer (tests); none reads the environment again.
    static void SetOverride(std::optional<Language> language);
};

}  // namespace Engine
