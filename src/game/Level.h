#pragma once
// One playable stage: the root of a level template, holding the player figure, the enemies and
// the obstacles. It starts and steps them for the game controller, decides when the level has
// ended and whether it was cleared, and answers the camera's questions about the enemies.

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/LevelSettings.h"
#include "game/Player.h"

namespace Engine {
class MaterialSet;
class Template;
}  // namespace Engine

class CannonBall;
class IEnemy;
class Main;
class Unbreakable;

class Level final : public Engine::Component {
public:
    // Per-level switches, built from the level table and copied per level.
    using Settings = LevelSettings;

    // Designer settings.
    int landDetectorOverride = -1;         // ≥ 0: this level's landDetectorVersion
    float shadowDistanceOverride = -1.0f;  // ≥ 0: the shadow distance for this level

    template <class Archive> void Fields(Archive& ar) {
        ar("landDetectorOverride", landDetectorOverride);
        ar("shadowDistanceOverride", shadowDistanceOverride);
    }

    // The largest finite float: the distance reported when no enemy qualifies.
    static constexpr float NoDistance = std::numeric_limits<float>::max();

    void ManualStart(Main* main, const Player::Settings& playerSettings,
                     std::shared_ptr<const Engine::Template> bulletPrefab, const Settings& levelSettings,
                     const Engine::MaterialSet* materialSet);
    void ManualFixedUpdate(float deltaTime, bool pointerDown, const Engine::Vector2& pointer);
    void ManualUpdate(float deltaTime);

    bool End() const { return end; }
    bool Cleared() const { return cleared; }
    Player* GetPlayer() const { return player.Get(); }
    const Settings& GetSettings() const { return settings; }
    const std::vector<IEnemy*>& Enemies() const { return enemies; }
    const std::vector<Unbreakable*>& Unbreakables() const { return unbreakables; }
    // Scaled seconds this level has been stepped.
    float PlayTime() const { return playTime; }

    // Some enemy is alive and required.
    bool AnyEnemyAlive() const;
    void ForceClear();
    // From enemies: passed on to the game controller's hit-stop.
    void OnHitEnemy(float damage, int damageType);
    // From cannons: the ball moves under the level's root, keeping its world pose, and the level
    // steps it in flight and destroys it once it has expired.
    void OnFireCannonBall(CannonBall& cannonBall);
    const std::vector<Engine::Ref<CannonBall>>& CannonBalls() const { return cannonBalls; }

    void CollectEnemyPartPoints(std::vector<Engine::Vector3>& points) const;
    // The enemy nearest to `point` by surface (centre distance less radius), skipping optional
    // enemies out of view; none (and NoDistance) when no enemy qualifies.
    IEnemy* FindNearestEnemy(float& distance, const Engine::Vector3& point) const;
    float CalcNearestEnemyDistance(const Engine::Vector3& point, bool subtractApproxRadius) const;
    // Toward the centre of the enemies as seen from cameraPosition with cameraRotation; not unit.
    Engine::Vector3 CalcEnemyCenterDirection(const Engine::Vector3& cameraPosition,
                                             const Engine::Quaternion& cameraRotation, bool includeDeadPlayer) const;
    // One required enemy left, and it is legless or asks for the zoom.
    bool NeedZoom() const;

private:
    bool Counts(const IEnemy& enemy) const;
    void StepCannonBalls(float deltaTime);

    // Run-time state.
    bool end = false;
    bool cleared = false;
    Engine::Ref<Player> player;
    Main* main = nullptr;
    std::vector<IEnemy*> enemies;
    std::vector<Unbreakable*> unbreakables;
    std::vector<Engine::Ref<CannonBall>> cannonBalls;
    Settings settings;
    float playTime = 0.0f;
};
