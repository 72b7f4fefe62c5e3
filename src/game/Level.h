#pragma once
// A level of play. For now only its per-level switches: the record every level hands to its
// player and enemies.

class Level {
public:
    // Per-level switches, built from the level table and copied per level.
    class Settings {
    public:
        float maxFireCurve = 1.0f;       // how far a throw may curve, in blade radii
        int landDetectorVersion = 0;
        bool fixShockRecoveryBug = false;
        int failureVersion = 0;
        bool headIsLethal = false;
        int controlVersion = 0;
        float hpMultiplier = 1.0f;       // scales every enemy part's initial hit points
        int targetingVersion = 0;

        Settings() = default;
        Settings(float maxFireCurve, int landDetectorVersion, bool fixShockRecoveryBug, int failureVersion,
                 bool headIsLethal, int controlVersion, float hpMultiplier, int targetingVersion);
        // A copy of src whose landing detection is the level's own when the override is 0 or more;
        // a negative override keeps src's value.
        Settings(const Settings& src, int landDetectorVersionOverride);

        float MaxFireCurve() const { return maxFireCurve; }
        int LandDetectorVersion() const { return landDetectorVersion; }
        bool FixShockRecoveryBug() const { return fixShockRecoveryBug; }
        int FailureVersion() const { return failureVersion; }
        int ControlVersion() const { return controlVersion; }
        bool HeadIsLethal() const { return headIsLethal; }
        float HpMultiplier() const { return hpMultiplier; }
        int TargetingVersion() const { return targetingVersion; }
    };
};
