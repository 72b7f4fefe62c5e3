#pragma once
// The player's progress: the furthest level reached and the blade in use. Stored as JSON text
// inside the framework's saved record.

#include <string>
#include <vector>

// Level indices are not wrapped (the table wraps them); at the ends of int they stay instead of
// overflowing, so a saved or given index of 2147483647 plays on.
int StepLevelIndex(int index, int by);

class SaveData {
public:
    int levelIndex = 0;            // first level not yet cleared; grows past the table's length
    std::string usingBulletName;   // blade base name; empty means "Shuriken"

    template <class Archive> void Fields(Archive& ar) {
        ar("levelIndex", levelIndex);
        ar("usingBulletName", usingBulletName);
    }

    int LevelIndex() const { return levelIndex; }
    const std::string& UsingBulletName() const { return usingBulletName; }
    void SetUsingBulletName(const std::string& bulletName);
    void IncrementLevelIndex();
    // A level index below 0 is progress no play reaches, only a damaged record: it is set to 0.
    // Returns one line per value mended, for the record reader to log like a member that does not fit.
    std::vector<std::string> MendImpossibleValues();
};
