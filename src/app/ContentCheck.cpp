#include "app/ContentCheck.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Template.h"
#include "engine/render/MaterialSet.h"
#include "game/AbTests.h"
#include "game/LevelTable.h"

using Engine::Log;
using Engine::LogType;
using Engine::Resources;

namespace {

// Collects the warnings and errors logged while it lives: what the game itself reports when it
// reads the same content.
class LogCapture {
public:
    LogCapture() {
        id = Log::AddListener([this](const std::string& message, const std::string&, LogType type) {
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

class TableChecker {
public:
    explicit TableChecker(ContentCheck::TableReport& report) : report(report) {}

    void Problem(const std::string& text) { report.problems.push_back("LevelTables/" + report.name + ": " + text); }

    // A template or scene must exist, parse and read without errors or warnings, includes and all.
    template <class T>
    void CheckReadable(const std::string& what, const std::string& kind, const std::string& path) {
        LogCapture capture;
        const auto found = Resources::Load<T>(path);
        if (!found) {
            if (!Resources::Exists(path)) return Problem(what + ": " + kind + " " + path + " not found");
            std::string reason;
            for (const std::string& line : capture.lines) reason += (reason.empty() ? ": " : "; ") + line;
            return Problem(what + ": " + kind + " " + path + " cannot be read" + reason);
        }
        // Warnings count too: a misspelt key is a value the designer meant that the game never reads.
        for (const std::string& problem : found->Problems()) Problem(what + ": " + problem);
    }
    void CheckTemplate(const std::string& what, const std::string& path) {
        CheckReadable<Engine::Template>(what, "template", path);
    }

    void CheckLevels(const LevelTable& table) {
        for (int i = 0; i < table.Count(); ++i)
            CheckTemplate("level " + std::to_string(i) + " (" + table.levelNames[static_cast<std::size_t>(i)] + ")",
                          table.LevelTemplatePath(i));
    }

    void CheckBlades(const LevelTable& table) {
        for (std::size_t i = 0; i < table.bullets.size(); ++i) {
            const std::string& prefabName = table.bullets[i].prefabName;
            if (prefabName.empty()) Problem("bullets/" + std::to_string(i) + ": empty prefabName");
            else CheckTemplate("blade " + prefabName, "Bullets/" + prefabName);
        }
        CheckTemplate("default blade", std::string("Bullets/") + LevelTable::DefaultBulletPrefabName);
    }

    void CheckLightings(const LevelTable& table) {
        const auto& lightings = table.colorSettings.lightings;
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
        if (sum <= 0)
            Problem("colorSettings/lightings: the levelCount values add up to " + std::to_string(sum) +
                    ", so no level gets a lighting scene");
    }

    void CheckMaterialSet(const LevelTable& table) {
        const std::string& set = table.colorSettings.materialSetName;
        if (set.empty()) return;
        // The materials as the game loads them: every unreadable file or value is a problem.
        std::vector<std::string> problems;
        Engine::MaterialSet::Load(set, &problems);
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

    std::optional<LevelTable> table;
    {
        LogCapture capture;
        table = LevelTable::Load(name);
        for (const std::string& line : capture.lines) checker.Problem(line);
    }
    if (!table) {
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

std::vector<std::string> ContentCheck::TableNames() {
    const std::string folder = "LevelTables/";
    std::vector<std::string> names;
    for (const std::string& path : Resources::ListFolder("LevelTables")) names.push_back(path.substr(folder.size()));
    return names;
}

std::string ContentCheck::DefaultTableName() {
    AbTests abTests;
    abTests.CreateEntries();
    return abTests.GetDefaultLevelTableName();
}

std::vector<std::string> ContentCheck::AssignableTableNames() {
    AbTests abTests;
    abTests.CreateEntries();
    for (const auto& [prefix, entry] : abTests.Entries())
        if (prefix == "LevelTable") return entry->values;
    return {};
}
