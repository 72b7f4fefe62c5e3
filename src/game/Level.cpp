#include "game/Level.h"

Level::Settings::Settings(float maxFireCurve, int landDetectorVersion, bool fixShockRecoveryBug, int failureVersion,
                          bool headIsLethal, int controlVersion, float hpMultiplier, int targetingVersion)
    : maxFireCurve(maxFireCurve),
      landDetectorVersion(landDetectorVersion),
      fixShockRecoveryBug(fixShockRecoveryBug),
      failureVersion(failureVersion),
      headIsLethal(headIsLethal),
      controlVersion(controlVersion),
      hpMultiplier(hpMultiplier),
      targetingVersion(targetingVersion) {}

Level::Settings::Settings(const Settings& src, int landDetectorVersionOverride) : Settings(src) {
    if (landDetectorVersionOverride >= 0) landDetectorVersion = landDetectorVersionOverride;
}
