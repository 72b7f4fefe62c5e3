#pragma once
// What a blade needs of an enemy body part it strikes: enemy parts implement it (as components),
// and blades find it as the owner of the collider they touched.

#include "engine/core/Math.h"
#include "engine/physics/ForceMode.h"
#include "game/DamageType.h"

namespace Engine {
class Transform;
}

class BulletBase;

class IEnemyPart {
public:
    virtual ~IEnemyPart() = default;

    // Whether this blade is stuck in the part.
    virtual bool IsBulletRegistered(const BulletBase& bullet) const = 0;
    virtual void RegisterHitBullet(BulletBase& bullet) = 0;
    // Takes the damage. When the hit points run out the part is cut by the blade's plane, the new
    // piece goes to newSubPart and the result is 1; otherwise damage ÷ the hit points before it.
    virtual float Damage(BulletBase& bullet, float damage, IEnemyPart*& newSubPart) = 0;
    virtual Engine::Transform& BodyTransform() const = 0;
    virtual Engine::Vector3 Velocity() const = 0;
    virtual Engine::Vector3 SmoothedVelocity() const = 0;
    virtual float Mass() const = 0;  // kg, now
    virtual void AddForceAtPosition(const Engine::Vector3& force, const Engine::Vector3& position,
                                    Engine::ForceMode mode) = 0;
    // Passes the damage to the enemy (unless the part has been split off).
    virtual void PostDamage(float damage, DamageType damageType) = 0;
    // Cuts the part with every blade stuck in it and removes those blades.
    virtual void CutByImpaled() = 0;
    // The aiming takes parts of enemies the level requires before anything else.
    virtual bool OfOptionalEnemy() const = 0;
};
