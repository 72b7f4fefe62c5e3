#pragma once
// Read access to the assigned A/B values: one text per test index, each the test's prefix, "_" and
// the drawn value. Shares the framework record's list, so it always shows what is stored.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "parvo/hypercasual/AbTestEntry.h"

namespace Parvo::HyperCasual {

class AbTestValueList {
public:
    explicit AbTestValueList(std::shared_ptr<const std::vector<std::string>> values);

    // The stored text at `index`; none when there is no list or the index is out of range.
    std::optional<std::string> GetTestGroupRawValue(int index) const;
    // True when the stored text starts with prefix + "_"; `value` is the rest (none when false).
    bool TryGetTestGroupStringValue(std::optional<std::string>& value, int index, const std::string& prefix) const;
    bool HasTestGroupValue(const AbTestEntry& entry) const;
    std::string GetTestGroupStringValue(int index, const std::string& prefix, const std::string& defaultValue) const;
    // The value, or the entry's first value (empty when it has none).
    std::string GetTestGroupStringValue(const AbTestEntry& entry) const;
    bool GetTestGroupBoolValue(const AbTestEntry& entry) const;
    int GetTestGroupIntValue(const AbTestEntry& entry) const;
    std::optional<int> GetTestGroupIntNullableValue(const AbTestEntry& entry) const;

    // None for none, empty or "null"; "on" / "off" in any case; none for anything else.
    static std::optional<bool> ToBool(const std::optional<std::string>& value);
    // None for none, empty or "null"; the whole text as a decimal int, or none.
    static std::optional<int> ToInt(const std::optional<std::string>& value);

    const std::shared_ptr<const std::vector<std::string>>& Values() const { return values; }

private:
    std::shared_ptr<const std::vector<std::string>> values;
};

}  // namespace Parvo::HyperCasual
