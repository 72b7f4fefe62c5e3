#pragma once
// A humanoid figure assembled from enemy parts, held upright and walked toward the player by PID
// controllers, with optional eyes and an optional cannon. The level steps it every frame and
// every physics step through IEnemy; its parts report hits to it, and it dies when too little of
// its surface is left, when a lethal head is gone, or when it falls out of the world.

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/DamageType.h"
#include "game/FigureRig.h"
#include "game/IEnemy.h"
#include "game/LevelSettings.h"
#include "parvo/PidController3.h"
#include "parvo/PidControllerRotation.h"
#include "parvo/PidSettings.h"

namespace Engine {
class GameObject;
class Material;
class MaterialSet;
}  // namespace Engine

class Cannon;
class CannonBall;
class EnemyPart;
class Eyes;
class Level;

class Enemy final : public Engine::Component, public IEnemy, public FigureRig<EnemyPart> {
public:
    using DamageType = ::DamageType;

    // Tuning of the figure, from scene data.
    class Settings {
    public:
        float moveSpeed = 1.0f;                                      // m/s walking goal
        float moveSpeedOnLast = std::numeric_limits<float>::quiet_NaN();  // NaN: moveSpeed applies
        float forceRelaxAngularVelocity = 20.0f;  // rad/s of hips spin that drops control (controlVersion ≤ 9)
        float deathThreashold = 0.5f;             // dies at or below this remaining surface ratio
        float punchProbability = 1.0f;            // punches per second per arm
        float punchDistribution = 0.0f;           // 0 uniform random intervals … 1 regular
        float punchStrength = 1.0f;               // N·s per punch
        float shockFactor = 1.0f;
        float shockRecovery = 1.0f;               // 1/s
        float irisScaleFactor = 0.95f;
        float eyeShockThreshold = 0.0f;
        float landNormalUpdate = 4.0f;            // 1/s decay of the accumulated ground normal
        float torqueRadius = 0.0f;                // > 0: head and upper-leg torques as force couples (m)
        float hipsAngularDrag = 0.0f;
        std::shared_ptr<Parvo::PidSettings> headPid = std::make_shared<Parvo::PidSettings>();
        std::shared_ptr<Parvo::PidSettings> hipsPid = std::make_shared<Parvo::PidSettings>();
        std::shared_ptr<Parvo::PidSettings> upperLegPid = std::make_shared<Parvo::PidSettings>();
        std::shared_ptr<Parvo::PidSettings> lowerLegPid = std::make_shared<Parvo::PidSettings>();
        std::shared_ptr<Parvo::PidSettings> movePid = std::make_shared<Parvo::PidSettings>();
        std::shared_ptr<Parvo::PidSettings> shieldArmPid = std::make_shared<Parvo::PidSettings>();
        std::shared_ptr<Engine::Material> deathMaterial;
        bool optional = false;       // not required for the clear; its hits are not reported
        bool inView = false;
        bool zoomedOnLast = false;
        bool startsSleeping = false;

        template <class Archive> void Fields(Archive& ar) {
            ar("moveSpeed", moveSpeed);
            ar("moveSpeedOnLast", moveSpeedOnLast);
            ar("forceRelaxAngularVelocity", forceRelaxAngularVelocity);
            ar("deathThreashold", deathThreashold);
            ar("punchProbability", punchProbability);
            ar("punchDistribution", punchDistribution);
            ar("punchStrength", punchStrength);
            ar("shockFactor", shockFactor);
            ar("shockRecovery", shockRecovery);
            ar("irisScaleFactor", irisScaleFactor);
            ar("eyeShockThreshold", eyeShockThreshold);
            ar("landNormalUpdate", landNormalUpdate);
            ar("torqueRadius", torqueRadius);
            ar("hipsAngularDrag", hipsAngularDrag);
            ar("headPid", *headPid);
            ar("hipsPid", *hipsPid);
            ar("upperLegPid", *upperLegPid);
            ar("lowerLegPid", *lowerLegPid);
            ar("movePid", *movePid);
            ar("shieldArmPid", *shieldArmPid);
            ar("deathMaterial", deathMaterial);
            ar("optional", optional);
            ar("inView", inView);
            ar("zoomedOnLast", zoomedOnLast);
            ar("startsSleeping", startsSleeping);
        }
    };

    // Designer references (the rig's parts come from FigureRig; any may be absent but the hips).
    Settings settings;
    Engine::Ref<Eyes> eyes;                       // optional
    Engine::Ref<Engine::GameObject> enabledOnDeath;  // hidden at level start, shown at death
    Engine::Ref<Cannon> cannon;                   // optional

    template <class Archive> void Fields(Archive& ar) {
        ar("settings", settings);
        RigFields(ar);
        ar("eyes", eyes);
        ar("enabledOnDeath", enabledOnDeath);
        ar("cannon", cannon);
    }

    Enemy();
    ~Enemy() override;

    // IEnemyObject / IEnemy.
    Engine::Vector3 Position() const override { return CenterBodyPosition(); }
    float ApproxRadius() const override { return approxRadius; }
    bool Active() const override;
    bool Alive() const override { return alive; }
    bool Optional() const override { return settings.optional; }
    bool InView() const override { return settings.inView; }
    bool ZoomedOnLast() const override { return settings.zoomedOnLast; }
    Engine::Vector3 CenterBodyPosition() const override;
    bool HasLeg() const override;
    void ManualStart(Level& level, const Engine::MaterialSet* materialSet) override;
    void InitializeEnabledOnDeath() override;
    // The physics step: balance, walking, punches, aiming (EnemyControl.cpp).
    void ManualFixedUpdate(float deltaTime, const Engine::Vector3& playerHeadPosition, bool last) override;
    void ManualUpdate(float deltaTime) override;
    void OnKillPlayer() override { killedPlayer = true; }
    void CollectPartPoints(std::vector<Engine::Vector3>& points) const override;

    // Hits, shock, death.
    std::shared_ptr<Engine::Material> DeathMaterial() const { return settings.deathMaterial; }
    // The level's switches (defaults before start).
    const LevelSettings& GetLevelSettings() const;
    void Damage(float damage, DamageType type, EnemyPart& part, float shockMultiplier);
    void Shock(float amount);
    void UpdateShock(float deltaTime);
    void Die();
    // A cut removed `part`: its rig slot (never the hips) becomes empty.
    void OnDestroyPart(EnemyPart& part);
    // A land detector reports a ground contact.
    void OnLand(const Engine::Vector3& normal, bool entering);
    void OnFireCannonBall(CannonBall& cannonBall);

    // Control helpers (EnemyControl.cpp).
    // Turns child about its pivot by a controller's torque (scaled by the child's ControlScale): a
    // plain torque, or with torqueRadius > 0 an equal and opposite pair of forces on child and parent.
    static void Rotate(EnemyPart& child, EnemyPart& parent, const Engine::Vector3& torque, float torqueRadius);
    // How far a ball fired along fireDirection passes the player's head, squared, with steep
    // upward aims penalised.
    float CalcFireMissDistance(const Engine::Vector3& fireDirection) const;
    // Seconds to an arm's next punch.
    float PunchInterval() const;
    // One line per unusable value of the figure, naming the member by its path under the enemy;
    // each value is replaced by a usable one (a missing hips cannot be, and skips the enemy).
    std::vector<std::string> RepairParts();

    // Linear and angular damping of every articulation link of the figure.
    void SetDampings(float damping);

    // Run-time state for the level, tools and tests.
    float ShockAmount() const { return shock; }
    bool Sleeping() const { return sleeping; }
    bool KilledPlayer() const { return killedPlayer; }
    const Engine::Vector3& LandNormal() const { return landNormal; }
    float InitialSurfaceAreaSum() const { return initialSurfaceAreaSum; }
    float CurrentSurfaceAreaSum() const { return currentSurfaceAreaSum; }
    float PunchLTimer() const { return punchLTimer; }
    float PunchRTimer() const { return punchRTimer; }
    Level* GetLevel() const { return level; }
    bool HasHead() const { return hasHead; }

private:
    float SurfaceSumOfHips() const;
    bool LostLethalHead() const;

    // Run-time state.
    bool alive = false;
    float approxRadius = 0.0f;
    std::unique_ptr<Parvo::PidControllerRotation> headPid, hipsPid, upperLegLPid, upperLegRPid, lowerLegLPid,
        lowerLegRPid, shieldArmPid;
    std::unique_ptr<Parvo::PidController3> movePidL, movePidR;
    bool killedPlayer = false;
    float initialSurfaceAreaSum = 0.0f;
    float currentSurfaceAreaSum = 0.0f;
    Engine::Vector3 integratedHipsAngularVelocity{0.0f};
    float integratedHipsVelocityY = 0.0f;
    float shock = 0.0f;
    Engine::Vector3 landNormal{0.0f};
    Level* level = nullptr;
    bool initializeEnabledOnDeathCalled = false;
    float punchLTimer = 0.0f;
    float punchRTimer = 0.0f;
    float steepestDescentAlpha = 0.01f;
    Engine::Vector3 lastPlayerHeadPosition{0.0f};
    Engine::Vector3 lastGunDirectionGoal{0.0f, 0.0f, 1.0f};
    bool hasHead = false;
    bool sleeping = false;
};
