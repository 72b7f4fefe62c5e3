/*
 * Loads game content through the game's own loaders and turns what they report, plus rule checks
 * of its own, into lines of text. CheckTable reads one level table, then has a TableChecker walk
 * its levels, blades, lightings and material set; the checker appends to the report it holds by
 * reference. Each template is first tested for reading at all, and its contents are looked at only
 * when that found no problem. The scene and enemy checks build their lines directly in the same
 * manner. One problem does not end a check unless the later steps need the object that is absent.
 */
#include "app/ContentCheck.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "parvo/FullScreenInputHandler.h"
#include "parvo/PhysicCameraController.h"
#include "parvo/hypercasual/CpiTestKit.h"
#include "parvo/hypercasual/SystemService.h"
#include "parvo/hypercasual/ui/LevelComplete.h"
#include "engine/render/MaterialSet.h"
#include "game/AbTests.h"
#include "game/Bullet.h"
#include "game/Cannon.h"
#include "game/Enemy.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "game/Main.h"
#include "game/Player.h"

using Engine::Log;
using Engine::LogType;
using Engine::Resources;

namespace {

// Collects the warnings and errors logged while it lives: what the game itself reports when it
// reads the same content.
class LogCapture {
public:
    // The listener keeps this object's address, so the object must stay where it is until the
    // destructor removes the listener. That is also why copying is deleted: a copy would remove
    // the same id a second time.
    LogCapture() {
        id = Log::AddListener([this](const std::string& message, const std::string&, LogType type) {
            // Everything that is not a plain Log message is kept, in the order it was logged.
            if (type != LogType::Log) lines.push_back(message);
        });
    }
    ~LogCapture() { Log::RemoveListener(id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;

private:
    int id = 0;
};

// The problems of every enemy in a template, as the game finds them at the enemy's start: each
// line names the enemy's path in the template and the member. The template is copied under an
// inactive holder, so nothing of it enters the world.
std::vector<std::string> EnemyProblems(const Engine::Template& source) {
    Engine::GameObject* holder = Engine::GameObject::Create("ContentCheck");
    // The holder is switched off before the copy is made; the other way round, the copied objects
    // would be active for a moment.
    holder->SetActive(false);
    Engine::GameObject* copy = source.Instantiate(holder);
    std::vector<Enemy*> enemies;
    // The copy sits under an inactive holder, so the search is told to include inactive objects;
    // otherwise it would find no enemies.
    copy->GetComponentsInChildren(enemies, true);
    std::vector<std::string> problems;
    for (Enemy* enemy : enemies) {
        // The path is empty when the enemy is the template's root, and then the line needs no
        // prefix. An enemy at "Wave/Guard" gives "enemy Wave/Guard: ".
        const std::string path = enemy->Owner().PathFrom(*copy);
        const std::string where = path.empty() ? "" : "enemy " + path + ": ";
        // RepairParts runs on the temporary copy, so the loaded template that others may share is
        // left alone.
        for (const std::string& problem : enemy->RepairParts()) problems.push_back(where + problem);
        if (const Cannon* cannon = enemy->cannon.Get())
            for (const std::string& problem : cannon->SettingProblems()) problems.push_back(where + "cannon: " + problem);
    }
    // Destroying the holder takes the copy with it, so the Enemy pointers end here. The problems
    // are plain strings and outlive it.
    Engine::DestroyImmediate(holder);
    return problems;
}

// Runs the checks of one table and writes into the caller's report, which must outlive the
// checker.
class TableChecker {
public:
    explicit TableChecker(ContentCheck::TableReport& report) : report(report) {}

    // The report's name must be set before the first problem is added, since it becomes part of
    // the line.
    void Problem(const std::string& text) { report.problems.push_back("LevelTables/" + report.name + ": " + text); }

    // A template or scene must exist, parse and read without errors or warnings, includes and all.
    template <class T>
    void CheckReadable(const std::string& what, const std::string& kind, const std::string& path) {
        // The capture has to start before the load, because its lines explain a load that returns
        // nothing. When the load succeeds, they are not used and the problems come from the loaded
        // object itself.
        LogCapture capture;
        const auto found = Resources::Load<T>(path);
        if (!found) {
            // A failed load has two causes that need different repairs: a path that does not
            // exist, and a file that exists but does not parse.
            if (!Resources::Exists(path)) return Problem(what + ": " + kind + " " + path + " not found");
            std::string reason;
            // The first captured line follows a colon and later ones a semicolon, so lines a and b
            // give "cannot be read: a; b".
            for (const std::string& line : capture.lines) reason += (reason.empty() ? ": " : "; ") + line;
            return Problem(what + ": " + kind + " " + path + " cannot be read" + reason);
        }
        // Warnings count too: a misspelt key is a value the designer meant that the game never reads.
        for (const std::string& problem : found->Problems()) Problem(what + ": " + problem);
    }
    void CheckTemplate(const std::string& what, const std::string& path) {
        CheckReadable<Engine::Template>(what, "template", path);
    }

    // A clean template whose root the game cannot use.
    static std::shared_ptr<Engine::Template> CleanTemplate(const std::string& path) {
        // Gives null for a template that is missing, unreadable or has reading problems. Callers
        // run CheckTemplate first, so those are already in the report and null just means that
        // there is nothing further to check.
        LogCapture capture;
        auto found = Resources::Load<Engine::Template>(path);
        return found && found->Problems().empty() ? found : nullptr;
    }

    void CheckLevels(const LevelTable& table) {
        for (int i = 0; i < table.Count(); ++i) {
            const std::string what = "level " + std::to_string(i) + " (" + table.levelNames[static_cast<std::size_t>(i)] + ")";
            const std::string path = table.LevelTemplatePath(i);
            CheckTemplate(what, path);
            const auto level = CleanTemplate(path);
            if (!level) continue;
            // A missing Level does not end the check; the enemies and players below are still
            // examined, so one run shows all of it.
            if (!level->RootComponent<Level>()) Problem(what + ": " + path + " has no Level at its root; the game skips it");
            for (const std::string& problem : EnemyProblems(*level)) Problem(what + ": " + problem);
            std::vector<Player*> players;
            // Players are read in the loaded template itself, without the temporary copy that the
            // enemy check makes.
            level->Root().GetComponentsInChildren(players);
            for (const Player* player : players)
                if (const std::string missing = player->MissingParts(); !missing.empty())
                    Problem(what + ": player " + player->Owner().Name() + " has no body for " + missing);
        }
    }

    void CheckBladeContent(const std::string& what, const std::string& path) {
        const auto blade = CleanTemplate(path);
        if (!blade) return;
        const Bullet* bullet = blade->RootComponent<Bullet>();
        // The settings belong to the Bullet, so without one there is nothing more to check.
        if (!bullet) return Problem(what + ": " + path + " has no Bullet at its root");
        for (const std::string& problem : bullet->SettingProblems(path)) Problem(what + ": " + problem);
    }

    void CheckBlades(const LevelTable& table) {
        for (std::size_t i = 0; i < table.bullets.size(); ++i) {
            const std::string& prefabName = table.bullets[i].prefabName;
            // An empty name is reported by itself, because the path built from it would be just
            // "Bullets/". The entry's index identifies it instead.
            if (prefabName.empty()) Problem("bullets/" + std::to_string(i) + ": empty prefabName");
            else {
                CheckTemplate("blade " + prefabName, "Bullets/" + prefabName);
                CheckBladeContent("blade " + prefabName, "Bullets/" + prefabName);
            }
        }
        // The default blade is checked whether or not the table lists it. If it is listed, its
        // problems appear twice, under two labels.
        CheckTemplate("default blade", std::string("Bullets/") + LevelTable::DefaultBulletPrefabName);
        CheckBladeContent("default blade", std::string("Bullets/") + LevelTable::DefaultBulletPrefabName);
    }

    void CheckLightings(const LevelTable& table) {
        const auto& lightings = table.colorSettings.lightings;
        // A table with no lightings at all is accepted; the rule about the sum applies only to a
        // list with entries.
        if (lightings.empty()) return;
        long long sum = 0;
        for (std::size_t i = 0; i < lightings.size(); ++i) {
            const auto& lighting = lightings[i];
            const std::string where = "colorSettings/lightings/" + std::to_string(i);
            sum += lighting.levelCount;
            if (lighting.levelCount < 0)
                Problem(where + ": levelCount " + std::to_string(lighting.levelCount) + " is negative");
            CheckReadable<Engine::SceneFile>(where, "lighting scene", "Scenes/Lighting_" + lighting.lightingSceneName);
        }
        // A single zero is fine as long as the total is positive: 3 and 0 pass. Counts of 2 and -2
        // give two problems, one for the negative entry and one for the sum of 0.
        if (sum <= 0)
            Problem("colorSettings/lightings: the levelCount values add up to " + std::to_string(sum) +
                    ", so no level gets a lighting scene");
    }

    void CheckMaterialSet(const LevelTable& table) {
        const std::string& set = table.colorSettings.materialSetName;
        if (set.empty()) return;
        // The materials as the game loads them: every unreadable file or value is a problem.
        std::vector<std::string> problems;
        // The call is made for the problems it appends; the loaded materials are not kept.
        Engine::MaterialSet::Load(set, &problems);
        // A problem that already starts with "material set " is left as it is, so the prefix is
        // not doubled.
        for (const std::string& problem : problems)
            Problem(problem.rfind("material set ", 0) == 0 ? problem : "material set \"" + set + "\": " + problem);
    }

private:
    ContentCheck::TableReport& report;
};

}  // namespace

ContentCheck::TableReport ContentCheck::CheckTable(const std::string& name) {
    TableReport report;
    report.name = name;
    TableChecker checker(report);

    // Declared outside the block so that the table survives it, while the capture ends as soon as
    // the table's own messages are copied.
    std::optional<LevelTable> table;
    {
        LogCapture capture;
        table = LevelTable::Load(name);
        for (const std::string& line : capture.lines) checker.Problem(line);
    }
    if (!table) {
        // The general line is added only when loading logged nothing, so a table that fails to
        // load has at least one problem and keeps its counts at 0.
        if (report.problems.empty()) checker.Problem("no level table of this name");
        return report;
    }
    report.levels = table->Count();
    report.blades = static_cast<int>(table->bullets.size());

    checker.CheckLevels(*table);
    checker.CheckBlades(*table);
    checker.CheckLightings(*table);
    checker.CheckMaterialSet(*table);
    return report;
}

std::vector<std::string> ContentCheck::CheckGameScene() {
    const std::string path = "Scenes/Game";
    std::vector<std::string> problems;
    LogCapture capture;
    const auto scene = Resources::Load<Engine::Template>(path);
    if (!scene) {
        problems.push_back(path + ": " + (Resources::Exists(path) ? "cannot be read" : "not found"));
        // The log lines are appended to the problem just added, which keeps the whole failure on
        // one line.
        for (const std::string& line : capture.lines) problems.back() += "; " + line;
        return problems;
    }
    for (const std::string& problem : scene->Problems()) problems.push_back(path + ": " + problem);
    // Main is looked up in the loaded template, without starting the scene. The checks below all
    // read its members, so they end here without it.
    Main* main = scene->Root().GetComponentInChildren<Main>();
    if (!main) {
        problems.push_back(path + ": no Main, so the game cannot start");
        return problems;
    }
    // Pairs each reference's name with whether it is set. A scene reference added to Main is not
    // checked until it has a row here.
    const struct { const char* name; bool set; } references[] = {
        {"systemService", static_cast<bool>(main->systemService)}, {"inputHandler", static_cast<bool>(main->inputHandler)},
        {"mainCamera", static_cast<bool>(main->mainCamera)},       {"cameraController", static_cast<bool>(main->cameraController)},
        {"lineRenderer", static_cast<bool>(main->lineRenderer)},   {"levelComplete", static_cast<bool>(main->levelComplete)},
        {"cpiTestKit", static_cast<bool>(main->cpiTestKit)},       {"particleRenderer", static_cast<bool>(main->particleRenderer)},
        {"targetCursor", static_cast<bool>(main->targetCursor)},
    };
    for (const auto& r : references)
        if (!r.set) problems.push_back(path + ": Main." + r.name + " names nothing");
    for (const std::string& problem : main->playerSettings.Problems("Main.playerSettings"))
        problems.push_back(path + ": " + problem);
    return problems;
}

std::vector<std::string> ContentCheck::CheckEnemyTemplates() {
    std::vector<std::string> problems;
    for (const std::string& path : Resources::ListFolder("Enemies")) {
        LogCapture capture;
        const auto found = Resources::Load<Engine::Template>(path);
        if (!found) {
            problems.push_back(path + ": cannot be read");
            for (const std::string& line : capture.lines) problems.back() += "; " + line;
            continue;
        }
        // Part templates (eyes, cannons) sit beside the figures; only figures are checked as enemies.
        if (!found->RootComponent<Enemy>()) continue;
        // Reached only by templates with an Enemy at the root. Reading problems of a part template
        // are therefore not listed here, though one that does not load at all is reported above.
        for (const std::string& problem : found->Problems()) problems.push_back(path + ": " + problem);
        for (const std::string& problem : EnemyProblems(*found)) problems.push_back(path + ": " + problem);
    }
    return problems;
}

std::vector<std::string> ContentCheck::TableNames() {
    const std::string folder = "LevelTables/";
    std::vector<std::string> names;
    // Cuts the folder off, so "LevelTables/Easy" becomes "Easy", the form CheckTable takes.
    for (const std::string& path : Resources::ListFolder("LevelTables")) names.push_back(path.substr(folder.size()));
    return names;
}

std::string ContentCheck::DefaultTableName() {
    AbTests abTests;
    // The entries must be created before the default name is asked for; the AbTests object is a
    // fresh one used for this question alone.
    abTests.CreateEntries();
    return abTests.GetDefaultLevelTableName();
}

std::vector<std::string> ContentCheck::AssignableTableNames() {
    AbTests abTests;
    abTests.CreateEntries();
    // Takes the values of the first entry with this prefix. They are returned by value, since the
    // entries go away with the local object.
    for (const auto& [prefix, entry] : abTests.Entries())
        if (prefix == "LevelTable") return entry->values;
    // Without such an entry, no table can be assigned and the list is empty.
    return {};
}
