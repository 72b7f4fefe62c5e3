/*
 * Drives the starcut command line in-process and compares exit codes and text: 0 for success, 1
 * for problems in the assets or an unknown level table, 2 for a command line it cannot use. The
 * fixture's Run adds a data folder that belongs to the test and empties both streams first, so the
 * checks after it see one run's output. The check tests hand in asset folders with known faults
 * through --assets and look for the message each fault must give; the levels, argument and help
 * tests work the same way on short command lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "app/CheckCommand.h"
#include "app/Starcut.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Resources.h"
#include "engine/platform/Paths.h"

namespace fs = std::filesystem;

namespace {

class StarcutTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Process id and test name together keep test processes running side by side out of each
        // other's folder. The path is cleared but not created, so a folder found later was made by
        // the command.
        dataDir = fs::temp_directory_path() /
                  ("starcut-app-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dataDir);
    }
    void TearDown() override {
        // The override set through --data-dir would otherwise outlive the test, leaving later ones
        // pointed at a folder that is removed below.
        Engine::Paths::SetDataDirOverride({});
        EngineTest::TearDown();  // closes the log file
        fs::remove_all(dataDir);
    }

    // Runs starcut with its saves and logs in this test's folder.
    int Run(std::vector<std::string> args) {
        // The option goes in front even when args is empty, so the "no command given" case still
        // has --data-dir on its line.
        args.insert(args.begin(), {"--data-dir", dataDir.string()});
        out.str({});
        err.str({});
        return Starcut::Run(args, out, err);
    }

    static std::string BrokenAssets() { return std::string(STARCUT_TEST_DATA) + "/check-broken"; }

    fs::path dataDir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(StarcutTest, CheckPassesOnTheShippedAssetsAndSetsUpTheDataFolder) {
    EXPECT_EQ(Run({"check"}), 0) << out.str() << err.str();
    EXPECT_NE(out.str().find("LevelTables/20: ok (5 levels, 3 blades)"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("LevelTables/23: ok"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("check: 2 level tables, 0 problems"), std::string::npos) << out.str();
    EXPECT_TRUE(fs::exists(dataDir / "starcut.log"));
    // This reads the running engine's state, so it has to come before TearDown.
    EXPECT_EQ(Engine::PlayerPrefs::File(), dataDir / "prefs.json");
}

TEST_F(StarcutTest, CheckNamesEachBrokenTableAndItsProblems) {
    // The given folder is searched along with the shipped assets: table 20 is still reported ok
    // here, yet cannot be found once the roots are replaced further down. That also explains the
    // total of 4 tables, the shipped 20 and 23 plus Garbage and Holes.
    EXPECT_EQ(Run({"--assets", BrokenAssets(), "check"}), 1);
    const std::string text = out.str();
    // The 10 problems are Garbage itself, three levels, the empty prefabName, the blade, two
    // lighting scenes, the levelCount sum and the material set. The Odd.json and
    // Lighting_Murky.json entries are the tails of lines whose beginnings are listed just before
    // them, split because a file path stands between.
    for (const char* line : {
             "LevelTables/20: ok",
             "LevelTables/Garbage: ",
             "LevelTables/Holes: level 1 (Gone): template Levels/Gone not found\n",
             "LevelTables/Holes: level 2 (Unreadable): template Levels/Unreadable cannot be read: ",
             "LevelTables/Holes: level 3 (Odd): ",
             "Odd.json:1: /transform/position: expected an object or an array of 3 numbers, found a string\n",
             "LevelTables/Holes: bullets/1: empty prefabName\n",
             "LevelTables/Holes: blade Sai_0: template Bullets/Sai_0 not found\n",
             "LevelTables/Holes: colorSettings/lightings/0: lighting scene Scenes/Lighting_Moon not found\n",
             "LevelTables/Holes: colorSettings/lightings/1: ",
             "Lighting_Murky.json:2: /environment/fog/density: expected a number, found a string\n",
             "LevelTables/Holes: colorSettings/lightings: the levelCount values add up to 0, so no level gets a lighting scene\n",
             "LevelTables/Holes: material set \"Nowhere\": no materials under Materials/Nowhere\n",
             "check: 4 level tables, 10 problems\n",
         }) {
        EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << text;
    }
    EXPECT_NE(text.find("LevelTables/Garbage: " + BrokenAssets() + "/LevelTables/Garbage.json:3:"), std::string::npos) << text;
    // Level 0 is sound and must not be mentioned; a check that complained about everything would
    // pass the loop above.
    EXPECT_EQ(text.find("level 0 (Here)"), std::string::npos) << text;

    // Without the shipped assets, the tables the A/B test can assign are missing.
    Engine::Resources::SetRoots({BrokenAssets()});
    out.str({});
    EXPECT_EQ(CheckCommand::Run({}, out, err), 1);
    EXPECT_NE(out.str().find("LevelTables/20: missing, but the A/B test can assign it and the game falls back to it\n"),
              std::string::npos) << out.str();
    EXPECT_NE(out.str().find("LevelTables/23: missing, but the A/B test can assign it\n"), std::string::npos) << out.str();
}

// What the game would read without a word is a problem of the file: errors of included templates,
// include cycles (whichever table comes first), misspelt and duplicated keys, template bombs.
TEST_F(StarcutTest, CheckReportsWhatTheGameWouldReadSilently) {
    const std::string assets = std::string(STARCUT_TEST_DATA) + "/check-strict";
    EXPECT_EQ(Run({"--assets", assets, "check"}), 1);
    const std::string text = out.str();
    // start is the beginning of a report line and detail a piece further along it, so the file
    // path between them need not be spelled out. The Typos entry without a level is a duplicated
    // key in the table file itself, not in a level template.
    const struct {
        const char* start;
        const char* detail;
    } lines[] = {
        {"LevelTables/Nested: level 0 (Nested): ", "in template \"Parts/Broken\": "},
        {"LevelTables/CycleOne: level 0 (CycleA): ", "include cycle: "},
        {"LevelTables/CycleTwo: level 0 (CycleB): ", "include cycle: "},
        {"LevelTables/Typos: level 0 (Misspelt): ", "Misspelt.json:3: /transfrom: unknown key"},
        {"LevelTables/Typos: level 1 (Twice): ", "Twice.json:4: /active: duplicated key"},
        {"LevelTables/Typos: ", "Typos.json:4: /clearWait: duplicated key"},
        {"LevelTables/Bomb: level 0 (Bomb_0): ", "past 20000 objects"},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.start);
        bool found = false;
        // A new stream for each entry searches the report from the top, so the order of the lines
        // does not matter. Both parts must be on one line; searching the whole text could pair a
        // start with another line's detail.
        std::istringstream in(text);
        for (std::string got; std::getline(in, got);)
            found = found || (got.starts_with(line.start) && got.find(line.detail) != std::string::npos);
        EXPECT_TRUE(found) << "in:\n" << text;
    }
    EXPECT_NE(text.find("Bomb_0.json:1: /children/1/template"), std::string::npos) << "the file past the cap is named";
}

// The game's own templates: levels without a Level or with a player missing parts, blades without
// a Bullet or with unusable settings, a game scene whose Main lacks a reference or a number, and
// enemy figures without hips, with unusable sizes or masses, with a joint to nothing, or with a cannon
// that cannot fire.
TEST_F(StarcutTest, CheckReadsTheSceneAndThePlayerAndBladeTemplates) {
    EXPECT_EQ(Run({"--assets", std::string(STARCUT_TEST_DATA) + "/check-game", "check"}), 1);
    const std::string text = out.str();
    // Several messages also state the value used instead. For scale (0.3, 0, -0.3) the zero
    // becomes 0.01 and -0.3 turns into 0.3, a mass of -1 becomes 1, and a joint without a body
    // goes to the parent part. The texts must match to the letter, so a changed fallback has to be
    // changed here too.
    for (const char* line : {
             "LevelTables/Bad: level 0 (NoParts): player Stick has no body for hips, head, upperLegL",
             "LevelTables/Bad: level 1 (NoLevel): Levels/NoLevel has no Level at its root; the game skips it\n",
             "LevelTables/Bad: blade Shuriken_9: Bullets/Shuriken_9: Bullet.guide must be a number of at least 0",
             "LevelTables/Bad: blade Shuriken_9: Bullets/Shuriken_9: Bullet.life must be a number of at least 0",
             "LevelTables/Bad: blade Shuriken_9: Bullets/Shuriken_9: Bullet.collider must be a trigger volume",
             "LevelTables/Bad: blade NoBullet_0: Bullets/NoBullet_0 has no Bullet at its root\n",
             "Scenes/Game: Main.cpiTestKit names nothing\n",
             "Scenes/Game: Main.playerSettings: recoil must be a number of at least 0",
             "Enemies/NoHips: hips is missing; the enemy is skipped\n",
             "Enemies/BadParts: Hips/Head/Mesh: scale (0.3, 0, -0.3) must be positive; using (0.3, 0.01, 0.3)\n",
             "Enemies/BadParts: Hips/UpperArmL: mass -1 must be above 0; using 1\n",
             "Enemies/BadParts: Hips/UpperLegR/LowerLegR: joint connects to no body; joined to Hips/UpperLegR\n",
             "Enemies/BadCannon: cannon: gunPoint is missing; the cannon stays silent\n",
             "Enemies/BadCannon: cannon: cannonBallPrefab is missing; the cannon stays silent\n",
             "connectedBody: no object \"Hips/Knee\" in the template",
         }) {
        EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << text;
    }
    // The table's one usable level has to stay out of the report.
    EXPECT_EQ(text.find("level 2 (Fine)"), std::string::npos) << text;
}

TEST_F(StarcutTest, LevelsListsIndexExistenceLightingAndTemplate) {
    // This call writes the option as --table=23 and the next as two arguments, so both forms are
    // covered. Indexes start at 0, so row 3 is the last of the 4 levels.
    EXPECT_EQ(Run({"levels", "--table=23"}), 0) << err.str();
    EXPECT_NE(out.str().find("Level table 23: 4 levels\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("    3  yes     Lighting_Night  Levels/Arena/Arena_04\n"), std::string::npos) << out.str();

    // Listing a level whose template does not exist is still a success: the row shows NO and a
    // dash for the lighting, and judging the assets is left to check.
    EXPECT_EQ(Run({"--assets", BrokenAssets(), "levels", "--table", "Holes"}), 0) << err.str();
    EXPECT_NE(out.str().find("    1  NO      -         Levels/Gone\n"), std::string::npos) << out.str();

    // The arguments are well formed and only the table is unknown, so this exits with 1, not 2.
    EXPECT_EQ(Run({"levels", "--table", "Nope"}), 1);
    EXPECT_NE(err.str().find("no level table \"Nope\""), std::string::npos) << err.str();
}

TEST_F(StarcutTest, WrongCommandLinesExitWithTwoAndSayWhy) {
    // The prefix tells who refused: "starcut:" for the general options and the command name,
    // "starcut levels:" for a command's own arguments. {"check", "--assets"} gets the general
    // prefix, so general options are recognised after the command as well.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--bogus", "check"}, "starcut: unknown option --bogus"},
        {{"frobnicate"}, "starcut: unknown command frobnicate"},
        {{}, "starcut: no command given"},
        {{"levels", "--nope"}, "starcut levels: unknown argument --nope"},
        {{"levels", "--table"}, "starcut levels: --table needs a table name"},
        {{"check", "extra"}, "starcut check: unknown argument extra"},
        {{"--assets", "/nonexistent/starcut-assets", "check"}, "--assets /nonexistent/starcut-assets: no such folder"},
        {{"--assets", BrokenAssets() + "/LevelTables/Garbage.json", "check"}, "/LevelTables/Garbage.json: not a folder"},
        {{"check", "--assets"}, "starcut: --assets needs a folder"},
        {{"help", "play", "extra"}, "starcut help: unknown argument extra"},
    };
    for (const auto& c : cases) {
        // The trace puts the expected message into a failure, as the loop's checks share the same
        // lines for all cases.
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Run(c.args), 2);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    EXPECT_EQ(Run({"help", "nothing"}), 2);
    EXPECT_NE(err.str().find("starcut: unknown command nothing"), std::string::npos) << err.str();
}

TEST_F(StarcutTest, HelpNamesTheCommandAskedAbout) {
    // The forms come in pairs that must agree: --help with help, and "help services" with
    // "services --help". first has to open the output, while detail may stand anywhere in it.
    const struct { std::vector<std::string> args; const char* first; const char* detail; } cases[] = {
        {{"--help"}, "Usage: starcut [OPTIONS] COMMAND [ARGUMENTS]\n", "Commands:"},
        {{"help"}, "Usage: starcut [OPTIONS] COMMAND [ARGUMENTS]\n", "Commands:"},
        {{"help", "services"}, "Usage: starcut [OPTIONS] services [--levels N] [--seed S]\n", "scratch folder"},
        {{"services", "--help"}, "Usage: starcut [OPTIONS] services [--levels N] [--seed S]\n", "scratch folder"},
        {{"-h", "sounds"}, "Usage: starcut [OPTIONS] sounds [--play] [NAME...]\n", "extension"},
        {{"check", "--help"}, "Usage: starcut [OPTIONS] check\n", "Exits 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(Run(c.args), 0);
        EXPECT_TRUE(out.str().starts_with(c.first)) << out.str();
        EXPECT_NE(out.str().find(c.detail), std::string::npos) << out.str();
        // The general options are listed in the help of a single command too.
        EXPECT_NE(out.str().find("--data-dir DIR"), std::string::npos);
    }
    // SetUp removed the folder and Run passed it as --data-dir, so its absence shows that none of
    // the help runs created it.
    EXPECT_FALSE(fs::exists(dataDir)) << "help sets nothing up";
}

}  // namespace
