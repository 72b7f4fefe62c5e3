/*
 * Registers the game's A/B tests with their candidate values and copies the assigned values into
 * plain fields that the getters read. Entries and fields are joined through the Test enum: Find
 * looks an entry up by its index, so nothing is fetched for a test until OnCreateEntries has
 * registered it.
 */
#include "game/AbTests.h"

namespace {

constexpr std::array<std::pair<std::string_view, AbTests::Test>, 5> testNames{{
    {"LevelTable", AbTests::Test::LevelTable},
    {"AdInterval", AbTests::Test::AdInterval},
    {"LevelIndexView", AbTests::Test::LevelIndexView},
    {"Vibration", AbTests::Test::Vibration},
    {"Count", AbTests::Test::Count},
}};

}  // namespace

std::span<const std::pair<std::string_view, AbTests::Test>> AbTestNames(AbTests::Test) { return testNames; }

void AbTests::OnCreateEntries() {
    using Feature = Parvo::HyperCasual::AbTestEntry::RequiredFeature;
    Set<Test>("LevelTable", {"20", "23"}, Feature::None);
    Set<Test>("AdInterval", {"60", "30"}, Feature::None);
    Set<Test>("LevelIndexView", {"20"}, Feature::None);
    Set<Test>("Vibration", {"0", "22"}, Feature::Vibrator);
}

std::string AbTests::GetDefaultLevelTableName() const {
    return GetDefaultValue("LevelTable").value_or("20");
}

// Scans the entries by index, ignoring their prefixes; null means the test has no entry.
const Parvo::HyperCasual::AbTestEntry* AbTests::Find(Test test) const {
    for (const auto& [prefix, entry] : Entries())
        if (entry->index == static_cast<int>(test)) return entry.get();
    return nullptr;
}

// A test without an entry keeps its field as it was: the interval stays at 60 and the vibration
// version stays empty.
void AbTests::FetchAssigned(const Parvo::HyperCasual::AbTestValueList& values) {
    if (const auto* entry = Find(Test::LevelTable)) levelTableName = values.GetTestGroupStringValue(*entry);
    if (const auto* entry = Find(Test::AdInterval)) adInterval = static_cast<float>(values.GetTestGroupIntValue(*entry));
    if (const auto* entry = Find(Test::LevelIndexView)) levelIndexViewVersion = values.GetTestGroupIntValue(*entry);
    if (const auto* entry = Find(Test::Vibration)) vibrationVersion = values.GetTestGroupIntNullableValue(*entry);
}
