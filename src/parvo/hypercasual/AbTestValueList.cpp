/*
 * Looks up a test's stored text by index, strips the prefix and converts the rest to the type
 * asked for. The typed getters all go through GetTestGroupStringValue, which falls back to a
 * default when the text is absent or belongs to another prefix. ToBool and ToInt then decide
 * whether the text is usable.
 */
#include "parvo/hypercasual/AbTestValueList.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

namespace Parvo::HyperCasual {

AbTestValueList::AbTestValueList(std::shared_ptr<const std::vector<std::string>> values)
    : values(std::move(values)) {}

std::optional<std::string> AbTestValueList::GetTestGroupRawValue(int index) const {
    if (!values || index < 0 || static_cast<std::size_t>(index) >= values->size()) return std::nullopt;
    return (*values)[static_cast<std::size_t>(index)];
}

bool AbTestValueList::TryGetTestGroupStringValue(std::optional<std::string>& value, int index,
                                                 const std::string& prefix) const {
    value.reset();
    const std::optional<std::string> raw = GetTestGroupRawValue(index);
    // The underscore is part of the match, so prefix "speed" turns "speed_fast" into "fast" but
    // rejects "speedup_fast".
    const std::string head = prefix + "_";
    if (!raw || !raw->starts_with(head)) return false;
    value = raw->substr(head.size());
    return true;
}

bool AbTestValueList::HasTestGroupValue(const AbTestEntry& entry) const {
    std::optional<std::string> value;
    return TryGetTestGroupStringValue(value, entry.index, entry.prefix);
}

std::string AbTestValueList::GetTestGroupStringValue(int index, const std::string& prefix,
                                                     const std::string& defaultValue) const {
    std::optional<std::string> value;
    // The default covers only a failed match; a stored "null" matches and is returned as the text
    // "null".
    return TryGetTestGroupStringValue(value, index, prefix) ? *value : defaultValue;
}

std::string AbTestValueList::GetTestGroupStringValue(const AbTestEntry& entry) const {
    return GetTestGroupStringValue(entry.index, entry.prefix, entry.values.empty() ? std::string() : entry.values.front());
}

bool AbTestValueList::GetTestGroupBoolValue(const AbTestEntry& entry) const {
    // Two fallbacks apply in turn: an unmatched test uses the entry's first value, while a matched
    // text such as "null" that is neither on nor off gives false.
    return ToBool(GetTestGroupStringValue(entry)).value_or(false);
}

int AbTestValueList::GetTestGroupIntValue(const AbTestEntry& entry) const {
    return ToInt(GetTestGroupStringValue(entry)).value_or(0);
}

std::optional<int> AbTestValueList::GetTestGroupIntNullableValue(const AbTestEntry& entry) const {
    // Unlike GetTestGroupIntValue, this lets the caller tell a stored 0 from a text that is no
    // number.
    return ToInt(GetTestGroupStringValue(entry));
}

std::optional<bool> AbTestValueList::ToBool(const std::optional<std::string>& value) {
    if (!value || value->empty() || *value == "null") return std::nullopt;
    std::string lower = *value;
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char
    // parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "on") return true;
    if (lower == "off") return false;
    return std::nullopt;
}

std::optional<int> AbTestValueList::ToInt(const std::optional<std::string>& value) {
    if (!value || value->empty() || *value == "null") return std::nullopt;
    const char* begin = value->data();
    const char* end = begin + value->size();
    // A leading plus sign is accepted, as an integer parser of the platform would.
    if (*begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
    int result = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, result);
    // Both checks are needed: an overflowing number sets ec, while "12a" parses as 12 without an
    // error but leaves ptr before the end.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return result;
}

}  // namespace Parvo::HyperCasual
