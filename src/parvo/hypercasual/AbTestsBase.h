#pragma once
// A game's set of A/B tests. The derived class declares its tests in OnCreateEntries with Set<T>,
// where T is its enumeration of tests: the member names are the prefixes, their values the indices.
// C++ has no enum reflection, so T must offer its member names through an ADL-found function
//     std::span<const std::pair<std::string_view, T>> AbTestNames(T);

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parvo/hypercasual/AbTestEntry.h"
#include "parvo/hypercasual/AbTestValueList.h"

namespace Parvo::HyperCasual {

class AbTestsBase {
public:
    using EntryPtr = std::shared_ptr<const AbTestEntry>;

    virtual ~AbTestsBase() = default;

    // The derived class reads its assigned values.
    virtual void FetchAssigned(const AbTestValueList& values) = 0;

    // Declares the tests afresh and returns one slot per index from 0 to the largest index; slots
    // without a test are null.
    std::vector<EntryPtr> CreateEntries();

    // The entry's first value; none when the entry is missing or has no values.
    std::optional<std::string> GetDefaultValue(const std::string& prefix) const;

    // Entries in declaration order.
    const std::vector<std::pair<std::string, EntryPtr>>& Entries() const { return entries; }

protected:
    virtual void OnCreateEntries() = 0;

    template <class T>
    void Set(const std::string& prefix, std::vector<std::string> values,
             AbTestEntry::RequiredFeature requiredFeature = AbTestEntry::RequiredFeature::None) {
        for (const auto& [name, member] : AbTestNames(T{}))
            if (name == prefix) {
                Add(static_cast<int>(member), prefix, std::move(values), requiredFeature);
                return;
            }
        ReportUnknownPrefix(prefix);
    }

private:
    void Add(int index, const std::string& prefix, std::vector<std::string> values,
             AbTestEntry::RequiredFeature requiredFeature);
    static void ReportUnknownPrefix(const std::string& prefix);
    std::vector<EntryPtr> ExtractActiveEntries() const;

    std::vector<std::pair<std::string, EntryPtr>> entries;  // by prefix, in the order added
};

}  // namespace Parvo::HyperCasual
