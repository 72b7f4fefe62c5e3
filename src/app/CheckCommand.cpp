/*
 * Prints the findings of the content check and turns their number into the exit code. Run goes
 * from the table names to the tables the A/B test can assign, then the content of each table, the
 * game scene and the enemy templates. Every stage adds to one counter, and a single problem
 * anywhere is enough for the failing code.
 */
#include "app/CheckCommand.h"

#include <algorithm>

#include "app/CommandLine.h"
#include "app/ContentCheck.h"
#include "engine/core/Log.h"

int CheckCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Refused before the log is silenced, so this early return has nothing to switch back on.
    if (!args.empty()) {
        err << "starcut check: unknown argument " << args.front() << "\n";
        return CommandLine::ExitUsage;
    }
    // Problems the game would log are printed below as check lines; keep the terminal to those.
    Engine::Log::SetStderrEnabled(false);

    const std::vector<std::string> names = ContentCheck::TableNames();
    std::size_t problemCount = 0;
    // Finding no tables counts as a problem itself; the loop after it then also reports each
    // assignable table as missing.
    if (names.empty()) {
        out << "LevelTables/: no level tables in any asset folder\n";
        ++problemCount;
    }
    // The default name affects just the wording of a missing table's line, not the count.
    const std::string defaultName = ContentCheck::DefaultTableName();
    for (const std::string& assignable : ContentCheck::AssignableTableNames()) {
        if (std::find(names.begin(), names.end(), assignable) != names.end()) continue;
        out << "LevelTables/" << assignable << ": missing, but the A/B test can assign it"
            << (assignable == defaultName ? " and the game falls back to it" : "") << "\n";
        ++problemCount;
    }
    for (const std::string& name : names) {
        const ContentCheck::TableReport report = ContentCheck::CheckTable(name);
        if (report.problems.empty())
            out << "LevelTables/" << name << ": ok (" << report.levels << " levels, " << report.blades << " blades)\n";
        // Problem strings are printed as they come, so each has to name its own table.
        for (const std::string& problem : report.problems) out << problem << "\n";
        problemCount += report.problems.size();
    }
    const std::vector<std::string> sceneProblems = ContentCheck::CheckGameScene();
    if (sceneProblems.empty()) out << "Scenes/Game: ok\n";
    for (const std::string& problem : sceneProblems) out << problem << "\n";
    problemCount += sceneProblems.size();
    const std::vector<std::string> enemyProblems = ContentCheck::CheckEnemyTemplates();
    if (enemyProblems.empty()) out << "Enemies/: ok\n";
    for (const std::string& problem : enemyProblems) out << problem << "\n";
    problemCount += enemyProblems.size();
    out << "check: " << names.size() << " level tables, " << problemCount << (problemCount == 1 ? " problem" : " problems")
        << "\n";

    // The switch outlives this call, so it goes back on before the one return below.
    Engine::Log::SetStderrEnabled(true);
    return problemCount == 0 ? CommandLine::ExitOk : CommandLine::ExitProblems;
}
