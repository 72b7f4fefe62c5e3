/*
 * Loads one level table and prints its levels as aligned columns. All rows are gathered before the
 * first is printed, because the width of the lighting column depends on the longest name. Errors
 * go to err and the table to out.
 */
#include "app/LevelsCommand.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/CommandLine.h"
#include "app/ContentCheck.h"
#include "engine/core/Resources.h"
#include "game/LevelTable.h"

int LevelsCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Stands unless --table is given; when it is given more than once, the last one counts.
    std::string tableName = ContentCheck::DefaultTableName();
    for (std::size_t i = 0; i < args.size(); ++i) {
        // ReadOption moves i past a separate value, so the value is not taken for an unknown
        // argument.
        if (auto table = CommandLine::ReadOption(args, i, "--table")) {
            if (table->missing || table->value.empty()) {
                err << "starcut levels: --table needs a table name\n";
                return CommandLine::ExitUsage;
            }
            tableName = table->value;
        } else {
            err << "starcut levels: unknown argument " << args[i] << "\n";
            return CommandLine::ExitUsage;
        }
    }

    const auto table = LevelTable::Load(tableName);
    if (!table) {
        err << "starcut levels: no level table \"" << tableName << "\" (looked for LevelTables/" << tableName
            << " in " << Engine::Resources::Roots().size() << " asset folders)\n";
        return CommandLine::ExitProblems;
    }
    out << fmt::format("Level table {}: {} levels\n", tableName, table->Count());
    if (!table->HasLevels()) {
        err << "starcut levels: level table \"" << tableName << "\" has no levelNames; no level can be played\n";
        return CommandLine::ExitProblems;
    }

    struct Row {
        std::string lighting;
        std::string path;
        bool exists;
    };
    std::vector<Row> rows;
    // Starts at the heading's own width, so the column is never narrower than its title.
    std::size_t lightingWidth = std::string("lighting").size();
    for (int i = 0; i < table->Count(); ++i) {
        const auto scene = table->GetLightingSceneName(i);
        // A level without a lighting scene shows "-".
        Row row{scene ? "Lighting_" + *scene : "-", table->LevelTemplatePath(i), false};
        row.exists = Engine::Resources::Exists(row.path);
        lightingWidth = std::max(lightingWidth, row.lighting.size());
        rows.push_back(std::move(row));
    }
    out << fmt::format("{:>5}  {:<6}  {:<{}}  {}\n", "index", "exists", "lighting", lightingWidth, "template");
    for (std::size_t i = 0; i < rows.size(); ++i)
        out << fmt::format("{:>5}  {:<6}  {:<{}}  {}\n", i, rows[i].exists ? "yes" : "NO", rows[i].lighting,
                           lightingWidth, rows[i].path);
    // A missing template shows as NO in its row and does not change the exit code.
    return CommandLine::ExitOk;
}
