#pragma once
// The per-level switches (Level::Settings), built from the level table and copied per level. A
// plain record: build it with designated initialisers,
// `Level::Settings{.maxFireCurve = 1.5f, .headIsLethal = true}`. Its own header, so that the player
// and the enemies can hold one without the whole level.

struct LevelSettings {
    float maxFireCurve = 1.0f;       // how far a throw may curve, in blade radii
    int landDetectorVersion = 0;
    bool fixShockRecoveryBug = false;
    int failureVersion = 0;
    bool headIsLethal = false;
    int controlVersion = 0;
    float hpMultiplier = 1.0f;       // scales every enemy part's initial hit points
    int targetingVersion = 0;

    // A copy whose landing detection is the level's own when the override is 0 or more; a
    // negative override keeps this record's value.
    LevelSettings WithLandDetectorOverride(int landDetectorVersionOverride) const {
        LevelSettings copy = *this;
        if (landDetectorVersionOverride >= 0) copy.landDetectorVersion = landDetectorVersionOverride;
        return copy;
    }

    bool operator==(const LevelSettings&) const = default;
};
