/*
 * Runs one stage: ManualStart gathers the player, enemies and obstacles from the level's children,
 * ManualFixedUpdate steps them, and ManualUpdate decides whether the stage is over. Fired cannon
 * balls join through OnFireCannonBall and stay listed until they expire or are destroyed
 * elsewhere. The enemy list gathered at start also feeds the distance, direction and zoom queries,
 * which filter it by differing rules. Once set, the end and cleared flags are not taken back.
 */
#include "game/Level.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/ReflectionProbe.h"
#include "game/CannonBall.h"
#include "game/IEnemy.h"
#include "game/Main.h"
#include "game/Unbreakable.h"

namespace {

// The one test behind the clear rule, the last-enemy flag and the zoom. It does not look at
// Active, unlike the distance and direction queries.
bool RequiredAlive(const IEnemy& enemy) { return enemy.Alive() && !enemy.Optional(); }

}  // namespace

void Level::ManualStart(Main* controller, const Player::Settings& playerSettings,
                        std::shared_ptr<const Engine::Template> bulletPrefab, const Settings& levelSettings,
                        const Engine::MaterialSet* materialSet) {
    main = controller;
    // Resolved before anything starts, because the player is handed these settings and enemies can
    // read them through the level they receive.
    settings = levelSettings.WithLandDetectorOverride(landDetectorOverride);
    player = Engine::Ref<Player>(Owner().GetComponentInChildren<Player>());
    if (player) player->ManualStart(playerSettings, settings, std::move(bulletPrefab), materialSet);
    Owner().GetComponentsInChildren(enemies);
    for (IEnemy* enemy : enemies) enemy->ManualStart(*this, materialSet);
    // A second pass, so that every enemy has finished ManualStart before any of them runs this
    // step.
    for (IEnemy* enemy : enemies) enemy->InitializeEnabledOnDeath();
    Owner().GetComponentsInChildren(unbreakables);
    Main::ReplaceMaterialsInMaterialSet(Owner(), materialSet);
    // The level does not move its static surroundings: one capture serves the whole level.
    if (auto* probe = Owner().GetComponentInChildren<Engine::ReflectionProbe>()) probe->RenderProbe();
    cannonBalls.clear();
}

void Level::ManualFixedUpdate(float deltaTime, bool pointerDown, const Engine::Vector2& pointer) {
    if (player) {
        player->ManualFixedUpdate(deltaTime, pointerDown, pointer);
        // Counted once, after the player's step and before any enemy moves. If one of two required
        // enemies dies during the loop below, the survivor is told it is the last only on the next
        // fixed step. Optional enemies are never told so.
        const auto required =
            std::count_if(enemies.begin(), enemies.end(), [](IEnemy* e) { return RequiredAlive(*e); });
        const Engine::Vector3 head = player->HeadPosition();
        for (IEnemy* enemy : enemies) enemy->ManualFixedUpdate(deltaTime, head, required == 1 && RequiredAlive(*enemy));
        for (Unbreakable* obstacle : unbreakables) obstacle->ManualFixedUpdate(deltaTime);
    }
    // Outside the player check: without a player the enemies and obstacles stand still, but balls
    // in flight go on moving and expiring.
    StepCannonBalls(deltaTime);
}

void Level::OnFireCannonBall(CannonBall& cannonBall) {
    cannonBall.Owner().SetParent(&Owner(), true);
    cannonBalls.emplace_back(&cannonBall);
}

void Level::StepCannonBalls(float deltaTime) {
    // Compacted in place: balls destroyed elsewhere are dropped unstepped, expired ones destroyed.
    std::size_t kept = 0;
    // With live, destroyed, live as the entries, the first stays at 0, the third moves to 1 and
    // the list shrinks to 2. The write index never passes the read position, so no unread entry is
    // overwritten. Nothing called from this loop may add a ball, since growing the vector would
    // invalidate the iteration.
    for (const Engine::Ref<CannonBall>& ref : cannonBalls) {
        CannonBall* ball = ref.Get();
        if (!ball) continue;
        if (!ball->Alive()) {
            Engine::Destroy(&ball->Owner());
            continue;
        }
        // A ball still held at a gun point is stepped by its cannon, once per step.
        if (ball->InFlight()) ball->ManualFixedUpdate(deltaTime);
        cannonBalls[kept++] = ref;
    }
    cannonBalls.resize(kept);
}

void Level::ManualUpdate(float deltaTime) {
    playTime += deltaTime;
    if (player) {
        player->ManualUpdate(deltaTime);
        if (!player->Alive()) end = true;
    }
    // Enemies are updated even when the player is missing or dead, and before the clear check, so
    // a death during this update counts at once. A level with no required enemies is cleared on
    // its first update.
    for (IEnemy* enemy : enemies) enemy->ManualUpdate(deltaTime);
    // After the player's check, so that a level whose last enemy falls as the player dies is cleared.
    if (!AnyEnemyAlive()) {
        end = true;
        cleared = true;
    }
}

bool Level::AnyEnemyAlive() const {
    return std::any_of(enemies.begin(), enemies.end(), [](IEnemy* e) { return RequiredAlive(*e); });
}

void Level::ForceClear() {
    end = true;
    cleared = true;
}

void Level::OnHitEnemy(float damage, int damageType) {
    if (main) main->OnHitEnemy(damage, damageType);
}

void Level::CollectEnemyPartPoints(std::vector<Engine::Vector3>& points) const {
    for (IEnemy* enemy : enemies)
        if (enemy->Active()) enemy->CollectPartPoints(points);
}

// Optional enemies count only while in view; required ones count wherever they are. Being alive is
// not asked.
bool Level::Counts(const IEnemy& enemy) const { return enemy.Active() && !(enemy.Optional() && !enemy.InView()); }

IEnemy* Level::FindNearestEnemy(float& distance, const Engine::Vector3& point) const {
    IEnemy* nearest = nullptr;
    distance = NoDistance;
    for (IEnemy* enemy : enemies) {
        if (!Counts(*enemy)) continue;
        // Negative when the point lies inside the enemy's sphere. A centre 5 away with radius 1
        // gives 4 and beats a centre 4.5 away with radius 0.2, which gives 4.3. On a tie the
        // earlier enemy in the list stays.
        const float d = glm::length(point - enemy->CenterBodyPosition()) - enemy->ApproxRadius();
        if (!nearest || d < distance) {
            nearest = enemy;
            distance = d;
        }
    }
    return nearest;
}

float Level::CalcNearestEnemyDistance(const Engine::Vector3& point, bool subtractApproxRadius) const {
    float nearest = NoDistance;
    for (IEnemy* enemy : enemies) {
        // Looser than Counts: an optional enemy out of view is included here, so the result can be
        // smaller than the distance from FindNearestEnemy.
        if (!enemy->Active()) continue;
        float d = glm::length(point - enemy->CenterBodyPosition());
        if (subtractApproxRadius) d -= enemy->ApproxRadius();
        nearest = std::min(nearest, d);
    }
    return nearest;
}

Engine::Vector3 Level::CalcEnemyCenterDirection(const Engine::Vector3& cameraPosition,
                                                const Engine::Quaternion& cameraRotation,
                                                bool includeDeadPlayer) const {
    // Bounds on the view plane at depth 1, starting at zero so that the camera's current axis is
    // always inside them. Enemies at u = 0.2 and 0.6 give left 0 and right 0.6, hence a centre of
    // 0.3, not 0.4. With nothing to widen them, the result is the camera's forward direction.
    float top = 0.0f, bottom = 0.0f, left = 0.0f, right = 0.0f;
    const Engine::Quaternion toView = glm::inverse(cameraRotation);
    const auto widen = [&](const Engine::Vector3& q) {
        const float u = q.x / q.z, v = q.y / q.z;
        left = std::min(left, u);
        right = std::max(right, u);
        bottom = std::min(bottom, v);
        top = std::max(top, v);
    };
    for (IEnemy* enemy : enemies)
        if (Counts(*enemy)) widen(toView * (enemy->CenterBodyPosition() - cameraPosition));
    if (includeDeadPlayer && player && !player->Alive()) {
        const Engine::Vector3 q = toView * (player->HeadPosition() - cameraPosition);
        // A head behind the camera would project mirrored to the opposite side, and one at depth
        // zero has no projection, so both are left out.
        if (q.z > 0.0f) widen(q);
    }
    return cameraRotation * Engine::Vector3((left + right) * 0.5f, (bottom + top) * 0.5f, 1.0f);
}

bool Level::NeedZoom() const {
    int required = 0;
    bool zoom = false;
    for (IEnemy* enemy : enemies) {
        if (!RequiredAlive(*enemy)) continue;
        ++required;
        zoom = zoom || !enemy->HasLeg() || enemy->ZoomedOnLast();
    }
    // The zoom flag gathers over all required enemies, but it matters only when there is exactly
    // one, and then it can have come only from that one.
    return required == 1 && zoom;
}
