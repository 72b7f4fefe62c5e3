#pragma once
// The blade as the rest of the game sees it: the player launches and steps it, enemy parts ask
// for its plane and damage, and its trigger volume decides what a contact does (an enemy part is
// damaged and the blade cuts, sticks or glances off; an obstacle always makes it glance off).

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ContactListener.h"
#include "game/DamageType.h"

namespace Engine {
class GameObject;
class Mesh;
class Transform;
}  // namespace Engine

class IEnemyPart;
class ParticleRenderer;

class BulletBase : public Engine::Component, public Engine::ContactListener {
public:
    struct Plane {
        Engine::Vector3 normal{0.0f, 1.0f, 0.0f};  // unit
        float distance = 0.0f;                      // −(point on the plane · normal)
    };

    virtual Engine::Color FlyParticleColor() const = 0;
    virtual float DefaultRadius() const = 0;
    virtual float SeparatingForce() const = 0;
    virtual bool Alive() const = 0;
    virtual Engine::Vector3 Position() const = 0;
    virtual Engine::Vector3 Velocity() const = 0;
    virtual float Damage() const = 0;
    virtual Engine::Vector3 Impulse() const = 0;
    virtual bool Targeting() const = 0;
    virtual IEnemyPart* ImpaledPart() const = 0;
    virtual bool Impaled() const = 0;
    virtual Engine::Vector3 GetTargetPoint() const = 0;
    virtual void Kill() = 0;
    virtual void ManualStart(IEnemyPart* target, const Engine::Vector3& localTargetPoint,
                             const Engine::Vector3& upVector, const Engine::Vector3& gunPoint,
                             const Engine::Vector3& initialDirection, ParticleRenderer* particleRenderer,
                             std::shared_ptr<Engine::Mesh> mesh, float scale) = 0;
    virtual void ManualFixedUpdate(float deltaTime) = 0;
    virtual void ManualUpdate(float deltaTime) = 0;
    virtual Plane GetPlane() const = 0;
    virtual void OnHitEnemy(float& forceFactorOut, DamageType& damageTypeOut, float damageRatio,
                            Engine::Transform& targetTransform, const Engine::Vector3& normal, IEnemyPart& part) = 0;
    virtual void OnHitUnbreakable(const Engine::Vector3& normal) = 0;
    // The least distance by which the guided flight from firePoint along initialDirection passes
    // the target moving at targetVelocity, simulated over twice the straight flight time.
    virtual float SimulateError(const Engine::Vector3& firePoint, const Engine::Vector3& initialDirection,
                                const Engine::Vector3& targetPoint, const Engine::Vector3& targetVelocity,
                                int iteration) const = 0;
    virtual std::shared_ptr<Engine::Mesh> CreateMesh(float outerRadius, float innerRadius, float holeRadius,
                                                     float thickness) const = 0;

    // Contact handling of the trigger volume.
    void OnTriggerEnter(Engine::Collider& other) override;
};
