/*
 * Checks how a level table is read from JSON text or from an asset and how its lookups behave once
 * it is in memory. Tests of reading go through LevelTable::Load with a name under the test data
 * folder, or through LevelTable::Read with text given inline, and then compare both the fields and
 * the logged lines. Tests of index wrapping, lighting cycles and blade search mostly build a table
 * directly through the fixture's helpers, so no table file affects them. A LogRecorder is created
 * before the call whose messages matter, and a loop over cases that checks messages makes a fresh
 * one per pass.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/EngineFixture.h"
#include "engine/sdk/ScratchDataDir.h"
#include "engine/core/FieldArchive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "game/LevelTable.h"
#include "game/LevelTableAsset.h"

using Engine::LogType;
using Engine::Resources;

namespace {

class LevelTableTest : public EngineTest {
protected:
    // The levels folder is the sole asset root here, so a name such as "Minimal" resolves inside
    // the test data. The test of overrides sets its own pair of roots.
    void SetUp() override {
        EngineTest::SetUp();
        Resources::SetRoots({std::string(STARCUT_TEST_DATA) + "/levels"});
    }

    // Fills the public fields directly, bypassing the reader, so lookup tests do not depend on
    // parsing.
    static LevelTable TableWithLevels(std::vector<std::string> names, std::string rootPath = "") {
        LevelTable table;
        table.levelNames = std::move(names);
        table.rootPath = std::move(rootPath);
        return table;
    }

    // The table has a single level, while the lighting tests ask for levels far beyond it. That
    // works because the lighting lookup takes the raw index: if it were first wrapped by the level
    // count, every request would become level 0.
    static LevelTable TableWithLightings(std::vector<std::pair<const char*, int>> lightings) {
        LevelTable table = TableWithLevels({"A"});
        for (const auto& [name, count] : lightings) table.colorSettings.lightings.push_back({name, count});
        return table;
    }

};

// Values within a group differ, as with the four hit-stop factors 0.1 to 0.4, so two keys that
// were swapped in the field list would fail here.
TEST_F(LevelTableTest, ReadsEveryFieldUnderItsName) {
    LogRecorder log;
    const auto table = LevelTable::Load("Full");
    ASSERT_TRUE(table);
    EXPECT_FALSE(log.Contains(LogType::Error, ""));
    EXPECT_EQ(table->Name(), "Full");

    // The size is asserted first because the next lines index the vector; a failed ASSERT leaves
    // the test before they run.
    ASSERT_EQ(table->bullets.size(), 2u);
    EXPECT_EQ(table->bullets[0].prefabName, "Kunai_0");
    EXPECT_EQ(table->bullets[0].cost, 120.5);
    EXPECT_EQ(table->bullets[1].cost, 1e12);  // 64-bit: a float would round it
    EXPECT_EQ(table->rootPath, "Sub");
    EXPECT_EQ(table->failMessageVersion, 1);
    EXPECT_EQ(table->clearWait, 2.5f);
    EXPECT_EQ(table->failWait, 3.5f);
    EXPECT_EQ(table->targetingVersion, 12);
    EXPECT_TRUE(table->targetCursorEnabled);
    EXPECT_EQ(table->soundVersion, 3);
    EXPECT_EQ(table->drawingEffectVersion, 4);
    EXPECT_EQ(table->fireInputCurveThreshold, 0.25f);
    EXPECT_TRUE(table->bakeScale);
    EXPECT_EQ(table->Count(), 3);
    EXPECT_EQ(table->colorSettings.materialSetName, "Pastel");

    // Compares the whole settings object, so a table field that is not carried over to the level
    // shows up as a difference. targetingVersion is expected in both places: 12 in the table and
    // 12 in the settings made from it.
    EXPECT_EQ(table->CreateLevelSettings(), (Level::Settings{.maxFireCurve = 1.75f,
                                                             .landDetectorVersion = 8,
                                                             .fixShockRecoveryBug = true,
                                                             .failureVersion = 9,
                                                             .headIsLethal = true,
                                                             .controlVersion = 17,
                                                             .hpMultiplier = 2.5f,
                                                             .targetingVersion = 12}));

    const auto& hitStop = table->hitStop;
    EXPECT_EQ(hitStop.impaleFactor, 0.1f);
    EXPECT_EQ(hitStop.cutFactor, 0.2f);
    EXPECT_EQ(hitStop.killFactor, 0.3f);
    EXPECT_EQ(hitStop.lastKillFactor, 0.4f);
    EXPECT_EQ(hitStop.decay, 5.0f);
    EXPECT_EQ(hitStop.delay, 0.05f);
    EXPECT_EQ(hitStop.minSlowScale, 0.125f);
    EXPECT_EQ(hitStop.monochromeStrength, 0.75f);
    EXPECT_TRUE(hitStop.adaptiveTimeScaleEnabled);

    const auto& camera = table->camera;
    EXPECT_EQ(camera.version, 15);
    EXPECT_EQ(camera.proximityFactor, 6.0f);
    EXPECT_EQ(camera.proximityPower, 2.0f);
    EXPECT_EQ(camera.zoomInSpeed, 0.5f);
    EXPECT_EQ(camera.zoomOutSpeed, 1.5f);
    EXPECT_EQ(camera.proximityVector, Engine::Vector3(0.25f, 1.0f, -2.0f));

    ASSERT_EQ(table->colorSettings.lightings.size(), 2u);
    EXPECT_EQ(table->colorSettings.lightings[1].lightingSceneName, "Night");
    EXPECT_EQ(table->colorSettings.lightings[1].levelCount, 3);
}

TEST_F(LevelTableTest, AbsentKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    LogRecorder log;
    const auto table = LevelTable::Load("Minimal");
    ASSERT_TRUE(table);
    // Stricter than a check for errors: an unknown key must not produce even an information line.
    EXPECT_TRUE(log.lines.empty());

    LevelTable expected;
    expected.levelNames = {"A", "B"};
    // The camera object in the text sets this one member. Its siblings must still have their
    // defaults, so a nested object is merged into the defaults and does not replace them as a
    // whole.
    expected.camera.version = 9;
    // Comparing the written form covers all serialized fields at once, including ones added later,
    // without listing them here.
    EXPECT_EQ(Engine::WriteFields(*table), Engine::WriteFields(expected));

    // The defaults a table may rely on by leaving keys out.
    EXPECT_EQ(table->clearWait, 1.0f);
    EXPECT_EQ(table->failWait, 1.0f);
    EXPECT_EQ(table->maxFireCurve, 1.0f);
    EXPECT_EQ(table->hpMultiplier, 1.0f);
    EXPECT_EQ(table->camera.proximityFactor, 8.0f);
    EXPECT_EQ(table->camera.proximityPower, 3.0f);
    EXPECT_EQ(table->camera.proximityVector, Engine::Vector3(0.0f, 0.5f, -1.0f));
    EXPECT_EQ(table->LevelTemplatePath(1), "Levels/B");
    // Without any lighting entries the result is an empty optional, which differs from a scene
    // with an empty name.
    EXPECT_FALSE(table->GetLightingSceneName(0));
}

// Text first; an empty or broken text is logged and the asset at the same path is tried.
TEST_F(LevelTableTest, LoadFallsBackFromTheTextToTheAsset) {
    // The log type tells the failures apart: an empty text is logged as an Exception, while a
    // syntax error or a wrong top-level type is an Error. A missing text file is neither, so
    // "AssetOnly" and "Missing" stay quiet, and for "Missing" the caller learns of it from the
    // empty result alone.
    const struct {
        const char* name;
        const char* firstLevel;  // nullptr: no table
        LogType logged;
        const char* message;     // part of the logged line; nullptr: nothing at warning or above
    } cases[] = {
        {"Empty", "FromAsset", LogType::Exception, "LevelTable json is empty."},
        {"EmptyOnly", nullptr, LogType::Exception, "LevelTable json is empty."},
        {"Broken", "Rescued", LogType::Error, "LevelTables/Broken.json:3:"},
        {"NotAnObject", nullptr, LogType::Error, "NotAnObject.json: a level table is a JSON object, found an array"},
        {"AssetOnly", "A", LogType::Log, nullptr},
        {"BadAsset", nullptr, LogType::Error, "BadAsset.asset: a level table asset is an object with a \"levelTable\" object"},
        {"Missing", nullptr, LogType::Log, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A recorder per case keeps a line logged for one table from satisfying the check of the
        // next.
        LogRecorder log;
        const auto table = LevelTable::Load(c.name);
        if (c.firstLevel) {
            ASSERT_TRUE(table);
            EXPECT_EQ(table->levelNames.at(0), c.firstLevel);
            EXPECT_EQ(table->Name(), c.name);
        } else {
            EXPECT_FALSE(table);
        }
        if (c.message) {
            EXPECT_TRUE(log.Contains(c.logged, c.message));
        } else {
            for (const auto& [type, line] : log.lines) EXPECT_EQ(type, LogType::Log) << line;
        }
    }
    // Loads the asset without going through LevelTable::Load, to check that the wrapper object
    // hands out a fully read table, vector included.
    const auto asset = Resources::Load<LevelTableAsset>("LevelTables/AssetOnly");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->LevelTable().camera.proximityVector, Engine::Vector3(1.0f, 2.0f, 3.0f));
    // 4.0 is not the default of 1.0, so the fallback takes the other fields from the asset too,
    // not just the level names.
    EXPECT_EQ(LevelTable::Load("Empty")->clearWait, 4.0f);
}

// A table that does not read in the first asset folder (a designer's broken override, a damaged
// generated copy) gives way to the next folder's copy, with a line naming both files.
TEST_F(LevelTableTest, ABrokenCopyGivesWayToTheNextFoldersCopy) {
    const ScratchDataDir overrides;
    // The array is cut off in the middle, so the text is a syntax error and not merely a table
    // with a bad member. A mistyped member would keep the table, and the next folder would not be
    // tried.
    overrides.Write("LevelTables/Minimal.json", "{\"levelNames\": [");
    Resources::SetRoots({overrides.Path().string(), std::string(STARCUT_TEST_DATA) + "/levels"});
    LogRecorder log;
    const auto table = LevelTable::Load("Minimal");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->levelNames, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(log.Contains(LogType::Error, (overrides.Path() / "LevelTables/Minimal.json").string()));
    EXPECT_TRUE(log.Contains(LogType::Warning, "does not read; using " + std::string(STARCUT_TEST_DATA) +
                                                   "/levels/LevelTables/Minimal.json"));

    // The same name is loaded again after the file changed and must give the new content, so Load
    // may not keep an earlier result for a name.
    overrides.Write("LevelTables/Minimal.json", "{\"levelNames\": [\"C\"]}");
    EXPECT_EQ(LevelTable::Load("Minimal")->levelNames, (std::vector<std::string>{"C"}));  // a good override wins
}

// A bad member costs just that member: the table is still returned and its other fields are read.
// The message carries the line in the text and the slash-separated path of the member, which is
// how a nested one such as /camera/version is found.
TEST_F(LevelTableTest, MistypedMembersAreLoggedWithLineAndPathAndKeepTheirDefaults) {
    LogRecorder log;
    const auto table = LevelTable::Load("Mistyped");
    ASSERT_TRUE(table);
    EXPECT_TRUE(log.Contains(LogType::Error, "Mistyped.json:3: /clearWait: expected a number, found a string"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Mistyped.json:5: /camera/version: expected an integer, found a string"));
    EXPECT_EQ(table->clearWait, 1.0f);
    EXPECT_EQ(table->camera.version, 0);
    EXPECT_EQ(table->hpMultiplier, 3.0f);  // an integer where a float is wanted is fine
    EXPECT_EQ(table->camera.proximityFactor, 5.0f);
}

// Numbers that do not fit their field are errors with the line and path, and the field keeps its
// default: never a wrapped integer, an infinite float, or an exception out of the reader.
TEST_F(LevelTableTest, NumbersThatDoNotFitKeepTheirDefaults) {
    // The integers lie outside a 32-bit int: 2^64 - 1, one below INT_MIN, and 3e9 against a
    // maximum of 2147483647. 1e39 is a valid double but exceeds the largest float, about 3.4e38.
    // 1e400 exceeds even a double, so there the parser rejects the whole text and the expected
    // message has no member path.
    const struct {
        const char* text;
        const char* logged;
    } cases[] = {
        {"{\"controlVersion\": 18446744073709551615}", "T.json:1: /controlVersion: 18446744073709551615 is out of range"},
        {"{\"controlVersion\": -2147483649}", "T.json:1: /controlVersion: -2147483649 is out of range"},
        {"{\n\"camera\": {\"version\": 3e9}}", "T.json:2: /camera/version: 3000000000.0 is out of range"},
        {"{\"clearWait\": 1e39}", "T.json:1: /clearWait: 1e+39 is out of range"},
        {"{\"colorSettings\": {\"lightings\": [{\"levelCount\": 1e10}]}}", "/colorSettings/lightings/0/levelCount"},
        {"{\"camera\": {\"proximityVector\": [0, 1e39, 0]}}", "T.json:1: /camera/proximityVector/1"},
        {"{\"failWait\": 1e400}", "T.json:1:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LevelTableReadResult result;
        ASSERT_NO_THROW(result = LevelTable::Read(c.text, "T.json"));
        // Exactly one error: a rejected number must not also be reported by the object or array
        // around it.
        ASSERT_EQ(result.errors.size(), 1u);
        EXPECT_NE(result.errors[0].find(c.logged), std::string::npos) << result.errors[0];
        if (!result.table) continue;  // 1e400 is no JSON number at all
        const LevelTable defaults;
        // All four fields are checked whichever one the case spoils, so an error that leaks into a
        // neighbouring field is caught as well.
        EXPECT_EQ(result.table->controlVersion, defaults.controlVersion);
        EXPECT_EQ(result.table->camera.version, defaults.camera.version);
        EXPECT_EQ(result.table->clearWait, defaults.clearWait);
        // One bad component rejects the whole vector. For [0, 1e39, 0] the default (0, 0.5, -1)
        // must remain; keeping the readable parts would leave z at 0.
        EXPECT_EQ(result.table->camera.proximityVector, defaults.camera.proximityVector);
    }
    // The limits themselves fit.
    const auto edge = LevelTable::Read(R"({"controlVersion": 2147483647, "failureVersion": -2147483648,
                                            "clearWait": 3.4e38, "targetingVersion": 2e9})", "T.json");
    ASSERT_TRUE(edge.table);
    // The streamed message is evaluated only when the expectation fails, so errors[0] is not
    // touched while the vector is empty.
    EXPECT_TRUE(edge.errors.empty()) << edge.errors[0];
    EXPECT_EQ(edge.table->controlVersion, INT_MAX);
    EXPECT_EQ(edge.table->failureVersion, INT_MIN);
    EXPECT_EQ(edge.table->clearWait, 3.4e38f);
    // An integer field accepts a number written with an exponent as long as its value is whole and
    // fits: 2e9 is below INT_MAX.
    EXPECT_EQ(edge.table->targetingVersion, 2000000000);
}

TEST_F(LevelTableTest, WrapsIndices) {
    const LevelTable table = TableWithLevels({"A", "B", "C"});
    // With three names, -1 and -4 both leave a remainder of -1 in C++, and adding 3 gives 2, "C".
    // INT_MIN leaves -2, which becomes 1, "B"; INT_MAX leaves 1, also "B". The two limits would
    // expose a wrap that negates the index or adds the count before taking the remainder.
    const struct { int index; const char* name; } cases[] = {
        {-1, "C"}, {0, "A"}, {3, "A"}, {4, "B"}, {-4, "C"}, {INT_MIN, "B"}, {INT_MAX, "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(table.GetLevelPath(c.index), c.name);
        EXPECT_EQ(table.LevelTemplatePath(c.index), std::string("Levels/") + c.name);
    }
}

TEST_F(LevelTableTest, RootPathGetsExactlyOneSlash) {
    const struct { const char* rootPath; const char* levelPath; const char* templateName; } cases[] = {
        {"", "A", "A"}, {"Sub", "Sub/A", "SubA"}, {"Sub/", "Sub/A", "SubA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rootPath);
        const LevelTable table = TableWithLevels({"A", "B"}, c.rootPath);
        // Index 2 in a table of two names wraps to 0, so path building is checked together with
        // wrapping.
        EXPECT_EQ(table.GetLevelPath(2), c.levelPath);
        const auto levelTemplate = table.LoadPrefab(2);
        ASSERT_TRUE(levelTemplate);
        // The root's name tells which file was loaded: "SubA" comes from the subfolder, while a
        // lookup that dropped the root path would find "A".
        EXPECT_EQ(levelTemplate->Root().Name(), c.templateName);
    }
}

TEST_F(LevelTableTest, LevelTemplatesAreLoadedAndInstantiatedOrReported) {
    auto* parent = Engine::GameObject::Create("Main");
    const LevelTable table = TableWithLevels({"B", "Nope"});
    Engine::GameObject* level = table.Instantiate(0, parent);
    ASSERT_TRUE(level);
    // The instance keeps the template's name, with no suffix for a copy.
    EXPECT_EQ(level->Name(), "B");
    EXPECT_EQ(level->Parent(), parent);

    LogRecorder log;
    EXPECT_FALSE(table.LoadPrefab(1));
    EXPECT_TRUE(log.Contains(LogType::Error, "レベルがないよ!! Levels/Nope"));
    // nullptr does not convert to int, so this selects the overload that takes a template. It
    // accepts the null that LoadPrefab returns for a missing level and creates nothing.
    EXPECT_FALSE(table.Instantiate(nullptr, parent));
}

// Having no levels does not make the load fail: the table is returned and the problem is logged
// with its name. A remainder by a count of zero is undefined in C++, so each lookup has to deal
// with the empty list before wrapping its index.
TEST_F(LevelTableTest, ATableWithoutLevelsIsReportedByNameAndLookupsAreSafe) {
    LogRecorder log;
    const auto table = LevelTable::Load("NoLevels");
    ASSERT_TRUE(table);
    EXPECT_TRUE(log.Contains(LogType::Error, "LevelTable NoLevels: no levelNames, so no level can be played."));
    EXPECT_FALSE(table->HasLevels());
    EXPECT_EQ(table->GetLevelPath(0), "");
    EXPECT_EQ(table->LevelTemplatePath(-1), "");
    EXPECT_FALSE(table->LoadPrefab(5));
    EXPECT_FALSE(table->Instantiate(0, nullptr));
}

TEST_F(LevelTableTest, LightingScenesCycleOverTheirLevelCounts) {
    const LevelTable table = TableWithLightings({{"First", 2}, {"Second", 3}});
    // The cycle is 2 + 3 = 5 levels long: 0 and 1 are "First", 2 to 4 are "Second", and 5 starts
    // over. INT_MAX leaves 2, hence "Second". Negative levels are not wrapped the way level names
    // are: -1 would wrap to 4, "Second", but its remainder stays below the first count, so it gets
    // "First".
    const struct { int level; const char* scene; } cases[] = {
        {0, "First"}, {1, "First"}, {2, "Second"}, {4, "Second"}, {5, "First"}, {6, "First"},
        {-3, "First"}, {-1, "First"}, {INT_MIN, "First"}, {INT_MAX, "Second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(table.GetLightingSceneName(c.level), std::optional<std::string>(c.scene));
    }
    // A cycle needs a positive total. The sums here are 0 for no entries, 0 for two zero counts,
    // and -2 + 1 = -1, and none of them may reach the remainder or pick a scene, not even the
    // entry whose own count is positive.
    for (const LevelTable& none : {TableWithLightings({}), TableWithLightings({{"Zero", 0}, {"AlsoZero", 0}}),
                                   TableWithLightings({{"Minus", -2}, {"Plus", 1}})}) {
        for (int level : {-1, 0, 1, 7}) EXPECT_FALSE(none.GetLightingSceneName(level)) << level;
    }
}

TEST_F(LevelTableTest, BladesAreFoundByBaseNameWithTheDefaultAsFallback) {
    LevelTable table = TableWithLevels({"A"});
    // Two entries share the base name "Shuriken", and the earlier one, at index 1, must win over
    // "Shuriken_7". The number in the "found" line is this zero-based index. "Shuriken_0", the
    // default, is deliberately absent from the list: the fallback does not need a table entry.
    table.bullets = {{"Kunai_0", 0.0}, {"Shuriken_1", 100.0}, {"Shuriken_7", 0.0}, {"Missing_0", 0.0}};
    const struct {
        const char* saved;
        const char* loaded;   // template root name; nullptr: none
        const char* logged;   // an information line, or nullptr for no search
    } cases[] = {
        {"Shuriken", "Shuriken_1", "FindBullet found 1 Shuriken"},
        {"Kunai", "Kunai_0", "FindBullet found 0 Kunai"},
        {"Katana", "Shuriken_0", nullptr},
        {"", "Shuriken_0", nullptr},
        {"Missing", nullptr, "FindBullet found 3 Missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        LogRecorder log;
        const auto blade = table.LoadBulletPrefab(c.saved);
        // Where no template is expected, the path still names the entry that was found, because
        // the load line is logged before the outcome is known.
        const std::string path = std::string("Bullets/") + (c.loaded ? c.loaded : "Missing_0");
        EXPECT_TRUE(log.Contains(LogType::Log, "Load Bullet Prefab: " + path));
        if (c.logged) EXPECT_TRUE(log.Contains(LogType::Log, c.logged));
        else EXPECT_FALSE(log.Contains(LogType::Log, "FindBullet found"));
        if (c.loaded) {
            ASSERT_TRUE(blade);
            EXPECT_EQ(blade->Root().Name(), c.loaded);
        } else {
            // The default replaces a name that is not in the table, not a template that fails to
            // load. "Missing" is found at index 3, so its failed load gives null and an error
            // instead of "Shuriken_0".
            EXPECT_FALSE(blade);
            EXPECT_TRUE(log.Contains(LogType::Error, "プレハブロードできない: Bullets/Missing_0"));
        }
    }
}

TEST_F(LevelTableTest, LevelSettingsTakeTheLevelsLandDetectorOverride) {
    const Level::Settings src{.maxFireCurve = 1.5f, .landDetectorVersion = 4, .headIsLethal = true, .targetingVersion = 12};
    // Any negative override means that the table's value of 4 stays, while 0 is a real version and
    // replaces it.
    const struct { int override; int expected; } cases[] = {{2, 2}, {0, 0}, {-1, 4}, {-100, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.override);
        // Starting from a copy of src and changing one field makes the comparison also prove that
        // the override leaves the other settings as they were.
        Level::Settings expected = src;
        expected.landDetectorVersion = c.expected;
        EXPECT_EQ(src.WithLandDetectorOverride(c.override), expected);
    }
}

}  // namespace
