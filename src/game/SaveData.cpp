#include "game/SaveData.h"

void SaveData::SetUsingBulletName(const std::string& bulletName) { usingBulletName = bulletName; }

void SaveData::IncrementLevelIndex() { ++levelIndex; }
