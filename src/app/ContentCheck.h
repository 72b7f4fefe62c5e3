#pragma once
// The content check designers run before they commit: every level table in the asset folders is
// read as the game reads it, and everything it names must be there (level and blade templates,
// readable; lighting scenes with a cycle of at least one level; the material set).

#include <string>
#include <vector>

class ContentCheck {
public:
    // The table the game falls back to when the one its A/B test assigned does not exist.
    static std::string DefaultTableName();
    // Every table the game's A/B test can assign.
    static std::vector<std::string> AssignableTableNames();

    struct TableReport {
        std::string name;                   // table name, as LevelTable::Load takes it
        int levels = 0;
        int blades = 0;
        std::vector<std::string> problems;  // each line starts with "LevelTables/<name>: "
    };

    static TableReport CheckTable(const std::string& name);
    // The game scene: readable, with a Main whose scene references are all set and whose player
    // settings hold usable numbers. One line per problem, each starting with "Scenes/Game: ".
    static std::vector<std::string> CheckGameScene();
    // Every enemy template under "Enemies/": readable, and a figure the game can start (hips,
    // usable part sizes and masses, joints that join a body). Each line starts with the template's path.
    static std::vector<std::string> CheckEnemyTemplates();
    // Every table under "LevelTables/" in any asset folder, in name order.
    static std::vector<std::string> TableNames();
};
