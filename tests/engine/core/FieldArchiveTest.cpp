/*
 * Checks how JSON text becomes a document that knows its line numbers, how a struct's fields are
 * read from it, and how they are written back. A struct lists its fields once in a Fields
 * template, and that one list serves both ReadFields and WriteFields. The field tests read parsed
 * text into a struct with known defaults, then compare values, errors and warnings; some also
 * write the struct and read the result into a second one.
 */
#include <gtest/gtest.h>

#include "engine/core/FieldArchive.h"
#include "engine/core/Json.h"

using namespace Engine;

namespace {

struct Inner {
    int count = 3;
    Vector3 offset{0, 0.5f, -1};
    template <class Archive> void Fields(Archive& ar) {
        ar("count", count);
        ar("offset", offset);
    }
};

struct Record {
    float speed = 1.0f;
    bool on = false;
    std::string label = "none";
    std::vector<std::string> names;
    std::vector<Inner> items;
    Inner inner;
    // The order of these calls is the order of the keys in the written text, which a test compares
    // as a prefix.
    template <class Archive> void Fields(Archive& ar) {
        ar("speed", speed);
        ar("on", on);
        ar("label", label);
        ar("names", names);
        ar("items", items);
        ar("inner", inner);
    }
};

// A failed parse marks the test as failed but does not stop it, so an empty document is returned
// instead of dereferencing an absent one.
JsonDocument Parse(const std::string& text) {
    auto result = Json::Parse(text, "test.json");
    EXPECT_TRUE(result.document) << result.error;
    return result.document ? *result.document : JsonDocument{};
}

}  // namespace

TEST(Json, ParseErrorsNameTheFileLineAndColumn) {
    const auto result = Json::Parse("{\n  \"a\": 1,\n  \"b\": }\n", "LevelTables/20.json");
    ASSERT_FALSE(result.document);
    EXPECT_EQ(result.error.rfind("LevelTables/20.json:3:", 0), 0u) << result.error;

    // Forty nested arrays, eight more than the limit of 32.
    std::string deep(40, '[');
    deep += std::string(40, ']');
    const auto tooDeep = Json::Parse(deep, "deep.json");
    ASSERT_FALSE(tooDeep.document);
    EXPECT_NE(tooDeep.error.find("nesting deeper than 32"), std::string::npos);
    // Brackets inside strings do not count.
    EXPECT_TRUE(Json::Parse("{\"s\": \"" + deep + "\"}", "s.json").document);
}

TEST(Json, NumbersBeyondADoubleAreParseErrorsWithTheirPosition) {
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"1e400", "n.json:1:"},
        {"{\n \"clearWait\": -1e400}", "n.json:2:"},
        {"[0, 1,\n\n 2e999999]", "n.json:3:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        JsonParseResult result;
        // The overflow must come back as an error in the result, not as an exception; 1e400 lies
        // beyond a double's largest value, about 1.8e308.
        ASSERT_NO_THROW(result = Json::Parse(c.text, "n.json"));
        ASSERT_FALSE(result.document);
        EXPECT_EQ(result.error.rfind(c.where, 0), 0u) << result.error;
        EXPECT_NE(result.error.find("number overflow"), std::string::npos) << result.error;
    }
}

TEST(Json, LinesOfMembers) {
    const JsonDocument doc = Parse("{\n \"a\": {\n  \"b\": [1,\n 2]\n },\n \"c\": \"x\"\n}");
    EXPECT_EQ(doc.LineOf("/a"), 2);
    // Indexes in a path count from 0, so /a/b/1 is the number 2, one line below the start of its
    // array. Lines count from 1, which leaves 0 free for a path that is not there.
    EXPECT_EQ(doc.LineOf("/a/b/1"), 4);
    EXPECT_EQ(doc.LineOf("/c"), 6);
    EXPECT_EQ(doc.LineOf("/missing"), 0);
}

TEST(FieldArchive, AbsentKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    Record record;
    const auto result = ReadFields(Parse(R"({"speed": 2.5, "names": ["a", "b"], "items": [{"count": 7}, {}],
                                             "inner": {"offset": {"x": 4}}, "extra": 1})"),
                                   record);
    EXPECT_TRUE(result.Ok());
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_FLOAT_EQ(record.speed, 2.5f);
    EXPECT_FALSE(record.on);
    EXPECT_EQ(record.label, "none");
    EXPECT_EQ(record.names, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(record.items.size(), 2u);
    EXPECT_EQ(record.items[0].count, 7);
    EXPECT_EQ(record.items[1].count, 3);
    // Only x was given, so y and z keep 0.5 and -1, just as the empty second item kept its count
    // of 3.
    EXPECT_EQ(record.inner.offset, Vector3(4, 0.5f, -1));

    // Written back in declaration order and read again, the record is the same.
    EXPECT_EQ(WriteFields(record).dump().rfind(R"({"speed":2.5,"on":false,"label":"none")", 0), 0u);
    Record again;
    ReadFields(Parse(WriteFields(record).dump()), again);
    EXPECT_EQ(again.items[0].count, 7);
    EXPECT_EQ(again.inner.offset, record.inner.offset);
}

// JSON has no infinity or NaN: written as null they would fail to read at every start.
TEST(FieldArchive, NonFiniteNumbersAreWrittenSoThatTheyReadBack) {
    const struct {
        float written;
        float read;
    } cases[] = {
        {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max()},
        {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::lowest()},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        Record record;
        record.speed = c.written;
        record.inner.offset.y = c.written;
        Record again;
        const auto result = ReadFields(Parse(WriteFields(record).dump()), again);
        EXPECT_TRUE(result.Ok()) << result.errors[0];
        // For NaN the expected 0 differs from both defaults, 1 and 0.5, so it shows that the value
        // was read and not skipped.
        EXPECT_EQ(again.speed, c.read);
        EXPECT_EQ(again.inner.offset.y, c.read);
    }
}

TEST(FieldArchive, MistypedMembersNameTheLineAndPath) {
    Record record;
    const auto result = ReadFields(Parse("{\n \"speed\": \"fast\",\n \"items\": [{\"count\": 1.5}],\n \"extra\": 0\n}"),
                                   record, FieldReadOptions{.reportUnknownKeys = true});
    // Reading goes on past a bad member, so one pass reports both errors. The 1.5 is refused
    // rather than rounded, and the unknown key gives a warning here because the options ask for
    // it.
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_EQ(result.errors[0], "test.json:2: /speed: expected a number, found a string");
    EXPECT_EQ(result.errors[1], "test.json:3: /items/0/count: expected an integer, found a number");
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0], "test.json:4: /extra: unknown field");
    EXPECT_FLOAT_EQ(record.speed, 1.0f);  // the default stays
}
