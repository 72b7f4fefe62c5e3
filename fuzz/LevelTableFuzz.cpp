// Level tables as designers write them: read, then every lookup the game makes on a table.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/LevelTable.h"
#include "FuzzSetup.h"

// Bytes go in unfiltered, embedded zeros included, since the string is built from pointer and
// size. Text that gives no table is an accepted outcome and ends the run, because the lookups need
// a table to work on.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSetup();
    const std::string text(reinterpret_cast<const char*>(data), size);
    LevelTableReadResult result = LevelTable::Read(text, "LevelTables/Fuzz.json");
    if (!result.table) return 0;
    const LevelTable& table = *result.table;
    // The indices cover both ends of int, where stepping or negating would overflow, and positions
    // past a short table's end.
    for (const int index : {INT_MIN, -7, -1, 0, 1, 2, 1000, INT_MAX}) {
        (void)table.GetLevelPath(index);
        (void)table.LevelTemplatePath(index);
        (void)table.GetLightingSceneName(index);
    }
    for (const char* blade : {"", "Shuriken", "Kunai"}) (void)table.BulletPrefabPath(blade);
    (void)table.CreateLevelSettings();
    return 0;
}
