/*
 * Checks that the A/B tests are declared in a fixed order and that stored assignments come back
 * through the typed getters. Each test builds a fresh AbTests and calls CreateEntries, then
 * inspects the slots or hands stored texts to FetchAssigned.
 */
#include "game/AbTests.h"

#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"

using Parvo::HyperCasual::AbTestValueList;

namespace {

class AbTestsTest : public EngineTest {};

TEST_F(AbTestsTest, DeclaresTheFourGameTests) {
    AbTests tests;
    const auto slots = tests.CreateEntries();
    ASSERT_EQ(slots.size(), 4u);
    const char* prefixes[] = {"LevelTable", "AdInterval", "LevelIndexView", "Vibration"};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        ASSERT_NE(slots[i], nullptr);
        EXPECT_EQ(slots[i]->prefix, prefixes[i]);
        // An entry's index has to equal its place in the list.
        EXPECT_EQ(slots[i]->index, static_cast<int>(i));
    }
    EXPECT_EQ(slots[3]->requiredFeature, Parvo::HyperCasual::AbTestEntry::RequiredFeature::Vibrator);
    EXPECT_EQ(slots[1]->values, (std::vector<std::string>{"60", "30"}));
    EXPECT_EQ(tests.GetDefaultLevelTableName(), "20");
}

TEST_F(AbTestsTest, FetchAssignedReadsTheStoredValues) {
    const struct {
        const char* name;
        std::vector<std::string> stored;
        const char* table;
        float interval;
        // Empty when the stored text is "Vibration_null", but 0 when no Vibration text is stored.
        std::optional<int> vibration;
    } cases[] = {
        {"all drawn", {"LevelTable_23", "AdInterval_30", "LevelIndexView_20", "Vibration_22"}, "23", 30.0f, 22},
        {"no vibrator", {"LevelTable_20", "AdInterval_60", "LevelIndexView_20", "Vibration_null"}, "20", 60.0f, std::nullopt},
        {"test added later", {"LevelTable_23", "AdInterval_30", "LevelIndexView_20"}, "23", 30.0f, 0},
        {"foreign texts", {"Other_1", "", "LevelIndexView_x"}, "20", 60.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AbTests tests;
        tests.CreateEntries();
        // "LevelTable_23" gives table "23" and "AdInterval_30" gives 30; texts that match no test,
        // such as "Other_1" or "", leave the defaults "20", 60 and 0.
        tests.FetchAssigned(AbTestValueList(std::make_shared<const std::vector<std::string>>(c.stored)));
        EXPECT_EQ(tests.LevelTableName(), c.table);
        EXPECT_EQ(tests.AdInterval(), c.interval);
        EXPECT_EQ(tests.VibrationVersion(), c.vibration);
    }
}

}  // namespace
