#pragma once
// The game's content and tuning file: the levels in play order, the blades, the material set and
// lighting scenes, hit-stop and camera tuning, and the version switches that keep older
// behaviours selectable by number. Read from the JSON text "LevelTables/<name>" (or a
// LevelTableAsset at the same path); every key is a field name below, absent keys keep the
// defaults and unknown keys are ignored.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/Level.h"

namespace Engine {
class GameObject;
class Template;
}  // namespace Engine

struct LevelTableReadResult;

class LevelTable {
public:
    static constexpr const char* DefaultBulletPrefabName = "Shuriken_0";

    struct HitStopSettings {
        float impaleFactor = 0.0f;        // power per unit of damage when a blade sticks
        float cutFactor = 0.0f;           // the same when a blade cuts
        float killFactor = 0.0f;          // the same when a hit kills an enemy
        float lastKillFactor = 0.0f;      // replaces killFactor for the last required kill, when > 0
        float decay = 0.0f;               // per second: each step multiplies the power by 1 − dt × decay
        float delay = 0.0f;               // seconds from a hit to its hit-stop
        float minSlowScale = 0.0f;        // lower bound of the slow-down factor
        float monochromeStrength = 0.0f;  // grey-out while slowed; 0 = none
        bool adaptiveTimeScaleEnabled = false;

        template <class Archive> void Fields(Archive& ar) {
            ar("impaleFactor", impaleFactor);
            ar("cutFactor", cutFactor);
            ar("killFactor", killFactor);
            ar("lastKillFactor", lastKillFactor);
            ar("decay", decay);
            ar("delay", delay);
            ar("minSlowScale", minSlowScale);
            ar("monochromeStrength", monochromeStrength);
            ar("adaptiveTimeScaleEnabled", adaptiveTimeScaleEnabled);
        }
    };

    struct CameraSettings {
        int version = 0;                    // ≤ 7 simple follow; ≥ 8 framing and zoom; ≥ 15 softer after death
        float proximityFactor = 8.0f;       // pull toward the player when enemies are near
        float proximityPower = 3.0f;        // exponent of the distance in that pull
        float zoomInSpeed = 0.0f;           // field-of-view narrowing rate (per second)
        float zoomOutSpeed = 0.0f;          // field-of-view widening rate (per second)
        Engine::Vector3 proximityVector{0.0f, 0.5f, -1.0f};  // camera offset direction from the head

        template <class Archive> void Fields(Archive& ar) {
            ar("version", version);
            ar("proximityFactor", proximityFactor);
            ar("proximityPower", proximityPower);
            ar("zoomInSpeed", zoomInSpeed);
            ar("zoomOutSpeed", zoomOutSpeed);
            ar("proximityVector", proximityVector);
        }
    };

    struct LightingData {
        std::string lightingSceneName;  // the scene loaded is "Lighting_" + this
        int levelCount = 0;             // consecutive levels lit by this scene

        template <class Archive> void Fields(Archive& ar) {
            ar("lightingSceneName", lightingSceneName);
            ar("levelCount", levelCount);
        }
    };

    struct ColorSettings {
        std::string materialSetName;  // folder under "Materials/"; empty = none
        std::vector<LightingData> lightings;

        template <class Archive> void Fields(Archive& ar) {
            ar("materialSetName", materialSetName);
            ar("lightings", lightings);
        }

        // The lightings form a cycle of as many levels as their counts add up to; none when that
        // sum is 0 or less. A negative index always gets the first entry.
        std::optional<std::string> GetLightingSceneName(int levelIndex) const;
    };

    struct BulletData {
        std::string prefabName;  // blade template under "Bullets/", e.g. "Shuriken_0"
        double cost = 0.0;       // a price the table carries; nothing reads it

        template <class Archive> void Fields(Archive& ar) {
            ar("prefabName", prefabName);
            ar("cost", cost);
        }
    };

    // The designer fields, read and written under these names; read them directly.
    std::vector<BulletData> bullets;
    std::string rootPath;             // sub-folder of the level templates under "Levels/"
    int failMessageVersion = 0;       // 1 = encouraging message after a failure before an advertisement
    float clearWait = 1.0f;           // seconds from a clear to the advertisement step
    float failWait = 1.0f;            // seconds from a failure to the advertisement step
    int targetingVersion = 0;
    bool targetCursorEnabled = false;
    int soundVersion = 0;             // ≥ 3: aiming and body collision sounds
    int landDetectorVersion = 0;
    int drawingEffectVersion = 0;     // ≥ 3: particles along the aiming line
    bool fixShockRecoveryBug = false;
    int controlVersion = 0;
    bool headIsLethal = false;
    int failureVersion = 0;
    float fireInputCurveThreshold = 0.0f;  // ≤ 0 disables the curved-stroke fire gesture
    float maxFireCurve = 1.0f;        // in blade radii
    float hpMultiplier = 1.0f;
    bool bakeScale = false;
    HitStopSettings hitStop;
    std::vector<std::string> levelNames;  // level template names in play order
    ColorSettings colorSettings;
    CameraSettings camera;

    template <class Archive> void Fields(Archive& ar) {
        ar("bullets", bullets);
        ar("rootPath", rootPath);
        ar("failMessageVersion", failMessageVersion);
        ar("clearWait", clearWait);
        ar("failWait", failWait);
        ar("targetingVersion", targetingVersion);
        ar("targetCursorEnabled", targetCursorEnabled);
        ar("soundVersion", soundVersion);
        ar("landDetectorVersion", landDetectorVersion);
        ar("drawingEffectVersion", drawingEffectVersion);
        ar("fixShockRecoveryBug", fixShockRecoveryBug);
        ar("controlVersion", controlVersion);
        ar("headIsLethal", headIsLethal);
        ar("failureVersion", failureVersion);
        ar("fireInputCurveThreshold", fireInputCurveThreshold);
        ar("maxFireCurve", maxFireCurve);
        ar("hpMultiplier", hpMultiplier);
        ar("bakeScale", bakeScale);
        ar("hitStop", hitStop);
        ar("levelNames", levelNames);
        ar("colorSettings", colorSettings);
        ar("camera", camera);
    }

    // The table "LevelTables/<name>": its JSON text, else a LevelTableAsset at that path, else none.
    static std::optional<LevelTable> Load(const std::string& name);
    // Reads one table text; `source` names it in messages. Logs nothing.
    static LevelTableReadResult Read(const std::string& text, const std::string& source);

    // Which table this is, for messages ("" when not loaded by name).
    const std::string& Name() const { return name; }
    void SetName(std::string tableName) { name = std::move(tableName); }
    // Logs the error that the table has no levels; false then.
    bool CheckPlayable() const;

    Level::Settings CreateLevelSettings() const;

    // Level `index` (wrapped into the table) as a template, or null (logged).
    std::shared_ptr<Engine::Template> LoadPrefab(int index) const;
    // An instance of the level template under parent; null when the template is null.
    Engine::GameObject* Instantiate(const std::shared_ptr<Engine::Template>& levelTemplate,
                                    Engine::GameObject* parent) const;
    Engine::GameObject* Instantiate(int index, Engine::GameObject* parent) const;
    // rootPath (with one "/" after it when not empty) + the wrapped level name; "" when the table
    // has no levels.
    std::string GetLevelPath(int index) const;
    // The resource path of level `index`'s template: "Levels/" + GetLevelPath(index); "" when the
    // table has no levels.
    std::string LevelTemplatePath(int index) const;
    std::optional<std::string> GetLightingSceneName(int levelIndex) const;
    // The blade template whose name holds bulletName + "_", else DefaultBulletPrefabName; null when
    // that template is missing (logged).
    std::shared_ptr<Engine::Template> LoadBulletPrefab(const std::string& bulletName) const;
    // "Bullets/" + the template name LoadBulletPrefab uses for bulletName.
    std::string BulletPrefabPath(const std::string& bulletName) const;

    // A table without levels cannot be played: every level lookup on it fails.
    bool HasLevels() const { return !levelNames.empty(); }

    int Count() const { return static_cast<int>(levelNames.size()); }

private:
    // The index taken into 0 … Count() − 1; −1 when the table has no levels.
    int NormalizeLevelIndex(int index) const;
    // The first entry whose template name contains bulletName + "_", or −1.
    int FindBullet(const std::string& bulletName) const;

    std::string name;  // run-time only, not part of the text
};

// What reading one table text gave: a table unless the text did not parse as a JSON object;
// errors name the source and the member (a mistyped member keeps its default).
struct LevelTableReadResult {
    std::optional<LevelTable> table;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;  // keys given twice (the last one counts)
};
