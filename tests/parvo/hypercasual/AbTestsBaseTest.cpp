/*
 * Checks how A/B tests are declared and how a user's assigned values are read back. In the
 * declaration tests a callback runs inside CreateEntries, which turns the declared names into a
 * table indexed by the enumeration values; faults are logged instead of thrown, so the recorder
 * has to exist before that call. The value list tests work on stored texts of the form
 * prefix_value, where the position in the list is the index of the test.
 */
#include "parvo/hypercasual/AbTestsBase.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "engine/core/EngineFixture.h"

using Parvo::HyperCasual::AbTestEntry;
using Parvo::HyperCasual::AbTestsBase;
using Parvo::HyperCasual::AbTestValueList;
using Engine::LogType;

namespace {

// Far lies beyond the highest index allowed, 100, so that the limit can be tested.
enum class Probe { First = 0, Second = 1, Third = 2, Far = 120 };

// The argument's value is ignored; its type picks the overload for the enumeration. The array is
// static because the returned span only refers to it.
std::span<const std::pair<std::string_view, Probe>> AbTestNames(Probe) {
    static constexpr std::array<std::pair<std::string_view, Probe>, 4> names{{
        {"First", Probe::First}, {"Second", Probe::Second}, {"Third", Probe::Third}, {"Far", Probe::Far}}};
    return names;
}

// Declares whatever the test asks for, with the tests of enumeration E.
template <class E>
class DeclaredTests final : public AbTestsBase {
public:
    // Must be set before CreateEntries: calling an empty std::function throws bad_function_call.
    std::function<void(DeclaredTests&)> declare;
    void FetchAssigned(const AbTestValueList&) override {}
    // Lets callbacks outside the class declare tests, with the enumeration already fixed to E.
    template <class... A> void Add(A&&... a) { Set<E>(std::forward<A>(a)...); }

protected:
    void OnCreateEntries() override { declare(*this); }
};
using ProbeTests = DeclaredTests<Probe>;

class AbTestsBaseTest : public EngineTest {};

TEST_F(AbTestsBaseTest, ActiveEntriesHaveOneSlotPerIndex) {
    ProbeTests tests;
    tests.declare = [](ProbeTests& t) {
        t.Add("Third", std::vector<std::string>{"a", "b"});
        t.Add("First", std::vector<std::string>{"x", "y"});
    };
    LogRecorder log;
    const auto slots = tests.CreateEntries();
    // The highest declared index is 2, so there are three slots, ordered by index and not by
    // declaration. Index 1 was never declared and stays null, and the log lists it without a name.
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0]->prefix, "First");
    EXPECT_EQ(slots[1], nullptr);
    EXPECT_EQ(slots[2]->prefix, "Third");
    EXPECT_TRUE(log.Contains(LogType::Log, "[Active AB Tests]\n0\tFirst\n1\t\n2\tThird"));
    // The first declared value is the default. A name that exists in the enumeration but was not
    // declared has none.
    EXPECT_EQ(tests.GetDefaultValue("Third"), "a");
    EXPECT_EQ(tests.GetDefaultValue("Second"), std::nullopt);
}

TEST_F(AbTestsBaseTest, FaultyDeclarationsAreLoggedAsExceptionsAndIgnored) {
    const struct {
        const char* name;
        std::function<void(ProbeTests&)> declare;
        // An index over 100 costs the whole table, the valid Second included, so no slots are
        // left. The other two faults cost only the faulty declaration: Second at index 1 remains,
        // which makes two slots with the first one empty.
        std::size_t slots;
        const char* logged;
        const char* kept;  // prefix in slot 1
    } cases[] = {
        {"index over 100", [](ProbeTests& t) { t.Add("Second", std::vector<std::string>{"a", "b"}); t.Add("Far", std::vector<std::string>{"a"}); },
         0, "AB Test index over 100. BUG!", nullptr},
        {"unknown prefix", [](ProbeTests& t) { t.Add("Second", std::vector<std::string>{"a", "b"}); t.Add("Fourth", std::vector<std::string>{"a"}); },
         2, "Fourth is not a test", "Second"},
        {"prefix twice", [](ProbeTests& t) { t.Add("Second", std::vector<std::string>{"a", "b"}); t.Add("Second", std::vector<std::string>{"c", "d"}); },
         2, "Second has already been added", "Second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeTests tests;
        tests.declare = c.declare;
        LogRecorder log;
        const auto slots = tests.CreateEntries();
        EXPECT_EQ(slots.size(), c.slots);
        EXPECT_TRUE(log.Contains(LogType::Exception, c.logged));
        if (c.kept) {
            // For the repeated prefix, "a" rather than "c" shows that the first declaration was
            // kept.
            EXPECT_EQ(slots.at(1)->values.front(), "a");
        }
    }
}

// Duplicate indices need two names for one index: a second enumeration.
enum class Twins { Left = 1, Right = 1, Single = 1 };
// The three enumerators have the same value, so only the names tell these tests apart.
std::span<const std::pair<std::string_view, Twins>> AbTestNames(Twins) {
    static constexpr std::array<std::pair<std::string_view, Twins>, 3> names{{
        {"Left", Twins::Left}, {"Right", Twins::Right}, {"Single", Twins::Single}}};
    return names;
}

using TwinTests = DeclaredTests<Twins>;

// Tests with the same index compete for one slot. Left and Right have two values each, so the
// earlier one stays and the clash is logged. Single has only one value and gives way without this
// message, whether it comes first (Right is kept) or later (Left is kept).
TEST_F(AbTestsBaseTest, DuplicateIndicesKeepTheFirstTestWithTwoValues) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, std::vector<std::string>>> declared;
        const char* kept;
        bool logged;
    } cases[] = {
        {"two real tests", {{"Left", {"a", "b"}}, {"Right", {"c", "d"}}}, "Left", true},
        {"single value first", {{"Single", {"a"}}, {"Right", {"c", "d"}}}, "Right", false},
        {"single value later", {{"Left", {"a", "b"}}, {"Single", {"c"}}}, "Left", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwinTests tests;
        tests.declare = [&c](TwinTests& t) {
            for (const auto& [prefix, values] : c.declared) t.Add(prefix, values);
        };
        LogRecorder log;
        const auto slots = tests.CreateEntries();
        // All names map to index 1, so the table has an empty slot 0 and the one contested slot.
        ASSERT_EQ(slots.size(), 2u);
        EXPECT_EQ(slots[1]->prefix, c.kept);
        EXPECT_EQ(log.Contains(LogType::Exception, "AB Test Index Duplication: 1: Left and Right values:2"), c.logged);
    }
}

TEST(AbTestValueList, ReadsTheStoredTexts) {
    const auto stored = std::make_shared<const std::vector<std::string>>(
        std::vector<std::string>{"Flag_ON", "Count_12x", "", "Other_7", "Count_42", "Flag_null"});
    const AbTestValueList list(stored);
    const AbTestEntry flag(0, "Flag", {"off", "on"});
    // A read succeeds only if the index is inside the list and the text there starts with the same
    // prefix, case included. Index 3 holds Other_7, so Count finds nothing there. The value comes
    // back as raw text: "12x" and "null" are returned as they are and fail only when converted.
    const struct {
        int index;
        const char* prefix;
        std::optional<std::string> value;
    } reads[] = {
        {0, "Flag", "ON"}, {1, "Count", "12x"}, {2, "", std::nullopt}, {3, "Count", std::nullopt},
        {4, "Count", "42"}, {5, "Flag", "null"}, {6, "Flag", std::nullopt}, {-1, "Flag", std::nullopt},
        {0, "flag", std::nullopt},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.index);
        // Declared anew for each read, so a failed read is compared with an empty value and not
        // with the result before it.
        std::optional<std::string> value;
        EXPECT_EQ(list.TryGetTestGroupStringValue(value, r.index, r.prefix), r.value.has_value());
        EXPECT_EQ(value, r.value);
    }
    EXPECT_TRUE(list.GetTestGroupBoolValue(flag));
    EXPECT_EQ(list.GetTestGroupIntNullableValue(AbTestEntry(4, "Count", {"1"})), 42);
    // The text does belong to Count, so the default of 1 is not used; the failed conversion gives
    // 0.
    EXPECT_EQ(list.GetTestGroupIntValue(AbTestEntry(1, "Count", {"1"})), 0) << "12x does not parse";
    EXPECT_EQ(list.GetTestGroupStringValue(AbTestEntry(3, "Count", {"5", "6"})), "5") << "a foreign text gives the default";
    EXPECT_EQ(list.GetTestGroupIntNullableValue(AbTestEntry(5, "Flag", {"1"})), std::nullopt);
    // A list built on a null pointer reads as empty.
    EXPECT_EQ(AbTestValueList(nullptr).GetTestGroupRawValue(0), std::nullopt);
}

// Only "on" and "off" are booleans, in upper, lower or mixed case; a number such as 22 is not. An
// integer must use up the whole text, so 12x gives nothing, and 99999999999 exceeds the 32-bit
// maximum of 2147483647 and gives nothing rather than a clamped value.
TEST(AbTestValueList, Conversions) {
    const struct {
        std::optional<std::string> text;
        std::optional<bool> asBool;
        std::optional<int> asInt;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt}, {"", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt}, {"ON", true, std::nullopt}, {"off", false, std::nullopt},
        {"Off", false, std::nullopt}, {"yes", std::nullopt, std::nullopt}, {"12x", std::nullopt, std::nullopt},
        {"22", std::nullopt, 22}, {"-3", std::nullopt, -3}, {"99999999999", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("<none>"));
        EXPECT_EQ(AbTestValueList::ToBool(c.text), c.asBool);
        EXPECT_EQ(AbTestValueList::ToInt(c.text), c.asInt);
    }
}

}  // namespace
