#include "game/SaveData.h"

#include <limits>

void SaveData::SetUsingBulletName(const std::string& bulletName) { usingBulletName = bulletName; }

// Progress stops at the last index rather than wrapping to a negative one.
void SaveData::IncrementLevelIndex() {
    if (levelIndex < std::numeric_limits<int>::max()) ++levelIndex;
}
