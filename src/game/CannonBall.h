#pragma once
// A ball fired by an enemy's cannon: held kinematic at the gun point while it charges (its
// private material glowing brighter), then an ordinary rigid body under gravity. It kills the
// player it touches, flies through its own enemy, and expires on any other contact or after
// `life` seconds; the level then destroys it.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/ContactListener.h"
#include "game/IEnemyObject.h"

namespace Engine {
class Collider;
class Material;
class Renderer;
class Rigidbody;
}  // namespace Engine

class Enemy;

class CannonBall final : public Engine::Component, public IEnemyObject, public Engine::ContactListener {
public:
    // Designer settings.
    Engine::Ref<Engine::Rigidbody> body;
    Engine::Ref<Engine::Collider> collider;  // off while charging and for colliderDelay after firing
    Engine::Ref<Engine::Renderer> renderer;
    float life = 16.0f;          // seconds of flight before the ball expires
    float colliderDelay = 0.1f;  // seconds of flight before the collider is switched on
    float airDrag = 0.1f;        // quadratic drag coefficient of the flight prediction (1/m)

    template <class Archive> void Fields(Archive& ar) {
        ar("body", body);
        ar("collider", collider);
        ar("renderer", renderer);
        ar("life", life);
        ar("colliderDelay", colliderDelay);
        ar("airDrag", airDrag);
    }

    static constexpr const char* PlayerHitSound = "軽いキック1";
    static constexpr const char* OtherHitSound = "壁をドンと叩く";

    // Charged fraction (1 = fully charged).
    float Charge() const;
    bool Alive() const { return time < life; }
    float AirDrag() const { return airDrag; }
    float Time() const { return time; }
    // Fired or dropped: no longer held by its cannon.
    bool InFlight() const;
    Enemy* GetOwnerEnemy() const { return owner.Get(); }
    const std::shared_ptr<Engine::Material>& GetMaterial() const { return material; }

    // Kinematic and without collider until fired; owner is the enemy that fires it.
    void ManualStart(float chargeTime, Enemy* owner);
    void ManualFixedUpdate(float deltaTime);
    // Leaves along its own forward axis at `speed`.
    void Fire(float speed);
    // Falls from where it is held.
    void Drop();
    void ResetCharge() { charge = 0.0f; }

    // IEnemyObject: half the local scale's length, grown by the speed.
    float ApproxRadius() const override;
    Engine::Vector3 Position() const override;

    void OnContactEnter(const Engine::Contact& contact) override;

private:
    bool BelongsToOwner(const Engine::GameObject& other) const;

    // Run-time state.
    std::shared_ptr<Engine::Material> material;  // the renderer's private copy
    float charge = 0.0f;
    float chargeTime = 1.0f;
    Engine::Color maxEmissionColor{0.0f, 0.0f, 0.0f, 1.0f};
    float time = 0.0f;
    Engine::Ref<Enemy> owner;
};
