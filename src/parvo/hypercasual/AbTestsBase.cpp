/*
 * Collects a game's test declarations and arranges them by index. CreateEntries empties the list,
 * lets the derived class declare its tests, which arrive in Add through Set, and then builds the
 * slot list from them. Declaration mistakes are logged and the offending entry is left out, so
 * start-up goes on.
 */
#include "parvo/hypercasual/AbTestsBase.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace Parvo::HyperCasual {

std::vector<AbTestsBase::EntryPtr> AbTestsBase::CreateEntries() {
    // Without this, a second call would report each test as a duplicate prefix.
    entries.clear();
    OnCreateEntries();
    return ExtractActiveEntries();
}

std::optional<std::string> AbTestsBase::GetDefaultValue(const std::string& prefix) const {
    for (const auto& [name, entry] : entries)
        if (name == prefix) return entry->values.empty() ? std::nullopt : std::optional(entry->values.front());
    return std::nullopt;
}

void AbTestsBase::Add(int index, const std::string& prefix, std::vector<std::string> values,
                      AbTestEntry::RequiredFeature requiredFeature) {
    const bool known = std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.first == prefix; });
    // The first declaration of a prefix stays in force.
    if (known) {
        Engine::Log::Exception(fmt::format("AbTestsBase.Set: the prefix {} has already been added.", prefix));
        return;
    }
    entries.emplace_back(prefix, std::make_shared<const AbTestEntry>(index, prefix, std::move(values), requiredFeature));
}

void AbTestsBase::ReportUnknownPrefix(const std::string& prefix) {
    Engine::Log::Exception(fmt::format("AbTestsBase.Set: {} is not a test of this game.", prefix));
}

std::vector<AbTestsBase::EntryPtr> AbTestsBase::ExtractActiveEntries() const {
    int maxIndex = -1;
    for (const auto& [prefix, entry] : entries) maxIndex = std::max(maxIndex, entry->index);
    // The largest usable index is 99. One entry beyond it empties the whole result: with maxIndex
    // at -1 there are no slots and the loop below skips every entry.
    if (maxIndex >= 100) {
        Engine::Log::Exception("AB Test index over 100. BUG!");
        maxIndex = -1;
    }

    std::vector<EntryPtr> slots(static_cast<std::size_t>(maxIndex + 1));
    for (const auto& [prefix, entry] : entries) {
        if (entry->index < 0 || entry->index > maxIndex) continue;
        EntryPtr& slot = slots[static_cast<std::size_t>(entry->index)];
        // An entry with fewer than two values offers no choice, so it gives way to a later one at
        // the same index. Between two entries that both have a choice, the first keeps the slot
        // and the clash is logged.
        if (!slot || slot->values.size() < 2) {
            slot = entry;
        } else if (entry->values.size() >= 2) {
            Engine::Log::Exception(fmt::format("AB Test Index Duplication: {0}: {1} and {2} values:{3}", entry->index,
                                               slot->prefix, entry->prefix, entry->values.size()));
        }
    }

    std::string listing = "[Active AB Tests]";
    for (std::size_t i = 0; i < slots.size(); ++i)
        listing += fmt::format("\n{}\t{}", i, slots[i] ? slots[i]->prefix : std::string());
    Engine::Log::Info(listing);
    return slots;
}

}  // namespace Parvo::HyperCasual
