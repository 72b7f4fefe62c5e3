/*
 * Advances the level progress without integer overflow and repairs a negative level index.
 */
#include "game/SaveData.h"

#include <limits>

#include <fmt/format.h>

void SaveData::SetUsingBulletName(const std::string& bulletName) { usingBulletName = bulletName; }

int StepLevelIndex(int index, int by) {
    int result = 0;
    // The sign of the step picks the end: 2147483647 plus 1 stays 2147483647.
    if (__builtin_add_overflow(index, by, &result)) return by > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return result;
}

void SaveData::IncrementLevelIndex() { levelIndex = StepLevelIndex(levelIndex, 1); }

std::vector<std::string> SaveData::MendImpossibleValues() {
    std::vector<std::string> mended;
    if (levelIndex < 0) {
        // The message is built before the reset so that it shows the bad value.
        mended.push_back(fmt::format("/levelIndex: {} is below 0; using 0", levelIndex));
        levelIndex = 0;
    }
    return mended;
}
