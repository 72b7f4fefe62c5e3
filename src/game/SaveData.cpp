#include "game/SaveData.h"

#include <limits>

#include <fmt/format.h>

void SaveData::SetUsingBulletName(const std::string& bulletName) { usingBulletName = bulletName; }

// Progress stops at the last index rather than wrapping to a negative one.
void SaveData::IncrementLevelIndex() {
    if (levelIndex < std::numeric_limits<int>::max()) ++levelIndex;
}

std::vector<std::string> SaveData::MendImpossibleValues() {
    std::vector<std::string> mended;
    if (levelIndex < 0) {
        mended.push_back(fmt::format("/levelIndex: {} is below 0; using 0", levelIndex));
        levelIndex = 0;
    }
    return mended;
}
