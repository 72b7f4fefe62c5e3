/*
 * Turns level table text into a LevelTable and answers lookups on it by level index or blade name.
 * Load walks the text copies, hands one at a time to Read, and falls back to an asset at the same
 * path; Read logs nothing, so Load writes out its messages. A level lookup wraps the index, builds
 * a resource path and loads the template, and an empty path or a null pointer carries a failure
 * down that chain. The lookups read the public fields and change nothing, so the table has to be
 * filled first.
 */
#include "game/LevelTable.h"

#include "engine/core/FieldArchive.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "game/LevelTableAsset.h"

using Engine::Log;
using Engine::Resources;

std::optional<LevelTable> LevelTable::Load(const std::string& name) {
    const std::string path = "LevelTables/" + name;
    // A copy that does not read (a broken file in an override folder, or a damaged generated
    // copy) gives way to the next folder's, so that play goes on with the table that reads.
    const auto copies = Resources::LoadTextCopies(path);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const auto& text = copies[i];
        if (text->Text().empty()) {
            Log::Exception("LevelTable json is empty.", "LevelTable::Load " + text->File());
            continue;
        }
        LevelTableReadResult result = Read(text->Text(), text->File());
        for (const std::string& error : result.errors) Log::Error(error);
        for (const std::string& warning : result.warnings) Log::Warning(warning);
        // Errors alone do not reject a copy: a table with mistyped members comes back together
        // with its errors and is used. No table means that the text was not a JSON object.
        if (!result.table) continue;
        if (i > 0) Log::Warning("LevelTable: " + copies[0]->File() + " does not read; using " + text->File());
        result.table->SetName(name);
        // A table without levels is still returned; the check is made here for its log line.
        result.table->CheckPlayable();
        return std::move(result.table);
    }
    // The second source: an asset at the same path.
    if (const auto asset = Resources::Load<LevelTableAsset>(path)) {
        // A copy, so that naming it leaves the asset as it was.
        LevelTable table = asset->LevelTable();
        table.SetName(name);
        table.CheckPlayable();
        return table;
    }
    return std::nullopt;
}

LevelTableReadResult LevelTable::Read(const std::string& text, const std::string& source) {
    LevelTableReadResult result;
    Engine::JsonParseResult parsed = Engine::Json::Parse(text, source);
    if (!parsed.document) {
        result.errors.push_back(std::move(parsed.error));
        return result;
    }
    if (!parsed.document->root.is_object()) {
        result.errors.push_back(source + ": a level table is a JSON object, found " +
                                Engine::Json::TypeName(parsed.document->root));
        return result;
    }
    LevelTable table;
    Engine::FieldReadResult read = Engine::ReadFields(*parsed.document, table);
    result.errors = std::move(read.errors);
    result.warnings = parsed.document->DuplicateKeys();
    result.table = std::move(table);
    return result;
}

bool LevelTable::CheckPlayable() const {
    if (HasLevels()) return true;
    Log::Error("LevelTable " + (name.empty() ? std::string("(unnamed)") : name) +
               ": no levelNames, so no level can be played.");
    return false;
}

// Designated initialisers must follow the order in which the record declares its fields. A switch
// left out here would still compile and keep its default in the levels.
Level::Settings LevelTable::CreateLevelSettings() const {
    return Level::Settings{
        .maxFireCurve = maxFireCurve,
        .landDetectorVersion = landDetectorVersion,
        .fixShockRecoveryBug = fixShockRecoveryBug,
        .failureVersion = failureVersion,
        .headIsLethal = headIsLethal,
        .controlVersion = controlVersion,
        .hpMultiplier = hpMultiplier,
        .targetingVersion = targetingVersion,
    };
}

int LevelTable::NormalizeLevelIndex(int index) const {
    // Signed and wide: with the unsigned size in the remainder, a negative index would turn into a
    // huge positive one.
    const long long n = static_cast<long long>(levelNames.size());
    if (n == 0) return -1;
    long long wrapped = index % n;
    // The remainder keeps the sign of the index, so negatives need one more lap: with 5 levels, 7
    // gives 2, while -1 gives -1 and then 4.
    if (wrapped < 0) wrapped += n;
    return static_cast<int>(wrapped);
}

std::string LevelTable::GetLevelPath(int index) const {
    const int wrapped = NormalizeLevelIndex(index);
    if (wrapped < 0) {
        CheckPlayable();
        return {};
    }
    std::string folder = rootPath;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + levelNames[static_cast<std::size_t>(wrapped)];
}

std::string LevelTable::LevelTemplatePath(int index) const {
    const std::string levelPath = GetLevelPath(index);
    // The empty path is passed on as it is, since "Levels/" alone would look like a real path to
    // LoadPrefab.
    return levelPath.empty() ? std::string() : "Levels/" + levelPath;
}

std::shared_ptr<Engine::Template> LevelTable::LoadPrefab(int index) const {
    const std::string path = LevelTemplatePath(index);
    if (path.empty()) return nullptr;
    auto levelTemplate = Resources::Load<Engine::Template>(path);
    if (!levelTemplate) Log::Error("レベルがないよ!! " + path);
    return levelTemplate;
}

Engine::GameObject* LevelTable::Instantiate(const std::shared_ptr<Engine::Template>& levelTemplate,
                                            Engine::GameObject* parent) const {
    return levelTemplate ? levelTemplate->Instantiate(parent) : nullptr;
}

Engine::GameObject* LevelTable::Instantiate(int index, Engine::GameObject* parent) const {
    return Instantiate(LoadPrefab(index), parent);
}

std::optional<std::string> LevelTable::ColorSettings::GetLightingSceneName(int levelIndex) const {
    long long sum = 0;  // wide, so that large counts cannot overflow
    for (const LightingData& lighting : lightings) sum += lighting.levelCount;
    if (sum <= 0) return std::nullopt;
    long long rest = levelIndex % sum;  // keeps the sign of levelIndex
    // Walks the cycle by subtracting: with counts 3 and 2, level 9 leaves 4, which is past the
    // first entry's 3 and becomes 1, inside the second entry's 2. The remainder is below the sum,
    // so the last entry takes whatever gets that far.
    for (const LightingData& lighting : lightings) {
        if (rest < lighting.levelCount) return lighting.lightingSceneName;
        rest -= lighting.levelCount;
    }
    return std::nullopt;
}

std::optional<std::string> LevelTable::GetLightingSceneName(int levelIndex) const {
    return colorSettings.GetLightingSceneName(levelIndex);
}

int LevelTable::FindBullet(const std::string& bulletName) const {
    // The underscore ends the name, so "Shuri" does not find "Shuriken_0" but "Shuriken" does. The
    // match may start anywhere in the template name, and among several matches the table order
    // decides.
    const std::string key = bulletName + "_";
    for (std::size_t i = 0; i < bullets.size(); ++i) {
        if (bullets[i].prefabName.find(key) == std::string::npos) continue;
        Log::Info("FindBullet found " + std::to_string(i) + " " + bulletName);
        return static_cast<int>(i);
    }
    return -1;
}

std::string LevelTable::BulletPrefabPath(const std::string& bulletName) const {
    // An empty name would search for "_" alone and match the first template name with an
    // underscore, so it goes straight to the default.
    const int found = bulletName.empty() ? -1 : FindBullet(bulletName);
    const std::string prefabName =
        found < 0 ? std::string(DefaultBulletPrefabName) : bullets[static_cast<std::size_t>(found)].prefabName;
    return "Bullets/" + prefabName;
}

std::shared_ptr<Engine::Template> LevelTable::LoadBulletPrefab(const std::string& bulletName) const {
    const std::string path = BulletPrefabPath(bulletName);
    auto bulletTemplate = Resources::Load<Engine::Template>(path);
    Log::Info("Load Bullet Prefab: " + path);
    if (!bulletTemplate) Log::Error("プレハブロードできない: " + path);
    return bulletTemplate;
}
