#pragma once
// A cannon held by an enemy: spawns a ball at its gun point, holds it there while it charges and
// fires it when charged and asked. The enemy's body control aims it with CalcError, the predicted
// miss of a shot. Damage to the holding part restarts the charge; losing the part or the enemy
// drops the ball and silences the cannon for good.

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {
class Template;
class Transform;
}  // namespace Engine

class CannonBall;
class Enemy;

class Cannon final : public Engine::Component {
public:
    // Designer settings.
    Engine::Ref<Engine::Transform> gunPoint;            // muzzle: position and forward axis of the shot
    std::shared_ptr<Engine::Template> cannonBallPrefab;  // a template with a CannonBall at its root
    float chargeTime = 1.0f;        // seconds a ball needs to charge fully
    float reloadTime = 1.0f;        // pause after a spawn (counted while no ball charges)
    float initialFireTimer = 1.0f;  // seconds before the first ball; least delay after holder damage
    float initialSpeed = 10.0f;     // muzzle speed (m/s)
    int aimingStepCount = 16;       // integration steps of the flight prediction
    float recoil = 1.0f;            // impulse back on the enemy's head per shot (N·s)

    template <class Archive> void Fields(Archive& ar) {
        ar("gunPoint", gunPoint);
        ar("cannonBallPrefab", cannonBallPrefab);
        ar("chargeTime", chargeTime);
        ar("reloadTime", reloadTime);
        ar("initialFireTimer", initialFireTimer);
        ar("initialSpeed", initialSpeed);
        ar("aimingStepCount", aimingStepCount);
        ar("recoil", recoil);
    }

    static constexpr const char* FireSound = "火炎魔法1";
    // The fire timer of a silenced cannon: no ball is ever spawned again.
    static constexpr float Silenced = std::numeric_limits<float>::max();

    // The gun point's forward axis (zero without a gun point).
    Engine::Vector3 Forward() const;
    bool Valid() const { return static_cast<bool>(gunPoint); }
    // A ball is charging and fully charged.
    bool Charged() const;
    float Recoil() const { return recoil; }

    // Balls go to the owner's level. A cannon with SettingProblems logs them and stays silent.
    void ManualStart(Enemy* owner);
    // What keeps the cannon from firing (no gun point, no usable ball template), one line each.
    std::vector<std::string> SettingProblems() const;
    void ManualFixedUpdate(float deltaTime);
    // Fires the charged ball; false when there is none.
    bool TryFire();
    void OnHolderDamaged();
    void OnHolderDestroyed();
    // A cannon destroyed with a cut-off piece (whose copy nobody steps) lets its charging ball
    // fall, as losing the holder does, instead of leaving it hanging at the gun point.
    void OnDestroy() override;

    // The vector from targetPosition to the closest point of the path of a ball fired now along
    // gunForward from a gun moving at gunBodyVelocity.
    Engine::Vector3 CalcError(const Engine::Vector3& targetPosition, const Engine::Vector3& gunBodyVelocity,
                              const Engine::Vector3& gunForward) const;
    // The vector from targetPosition to the closest point of a path integrated by Heun's method
    // under gravity and quadratic drag, over the flight time of a vertical throw at that speed.
    static Engine::Vector3 ComputeMissDistance(const Engine::Vector3& position, const Engine::Vector3& velocity,
                                               const Engine::Vector3& targetPosition, int stepCount,
                                               const Engine::Vector3& gravity, float airDrag);

    CannonBall* Charging() const { return charging.Get(); }
    float FireTimer() const { return fireTimer; }
    Enemy* GetOwnerEnemy() const { return owner.Get(); }

private:
    void Spawn();

    // Run-time state.
    Engine::Ref<CannonBall> charging;
    float fireTimer = 0.0f;
    Engine::Ref<Enemy> owner;
};
