/*
 * Carries a ball through two phases told apart by the body's kinematic flag: held while it
 * charges, then in flight after Fire or Drop. Flight time runs in the second phase alone and
 * decides Alive. A contact ends the flight by moving that clock to its end; nothing here destroys
 * the object.
 */
#include "game/CannonBall.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/Enemy.h"
#include "game/Main.h"
#include "game/Player.h"

// Not capped: a ball held for 1.5 s with a charge time of 1 s returns 1.5. A charge time of zero
// counts as fully charged at once.
float CannonBall::Charge() const { return chargeTime > 0.0f ? charge / chargeTime : 1.0f; }

void CannonBall::ManualStart(float ballChargeTime, Enemy* enemy) {
    owner = Engine::Ref<Enemy>(enemy);
    if (body) body->SetKinematic(true);
    if (collider) collider->SetEnabled(false);
    if (renderer) {
        material = renderer->Material();
        // Has to be read before the first step, which overwrites the colour with a dimmed one.
        maxEmissionColor = material->GetColor(Engine::Material::EmissionColor);
    }
    chargeTime = ballChargeTime;
    charge = 0.0f;
}

void CannonBall::ManualFixedUpdate(float deltaTime) {
    charge += deltaTime;
    if (material) {
        const float k = std::clamp(Charge(), 0.0f, 1.0f);
        // Squaring keeps the glow low at first: half charged gives a quarter of the full emission.
        const float glow = k * k;
        material->SetColor(Engine::Material::EmissionColor,
                           {maxEmissionColor.r * glow, maxEmissionColor.g * glow, maxEmissionColor.b * glow, 1.0f});
    }
    if (!InFlight()) return;
    time += deltaTime;
    // With the default delay, a ball fired at 10 m/s is about 1 m from the muzzle by then.
    if (time >= colliderDelay && collider && !collider->Enabled()) collider->SetEnabled(true);
}

bool CannonBall::InFlight() const { return body && !body->IsKinematic(); }

void CannonBall::Fire(float speed) {
    if (!body) return;
    body->SetKinematic(false);
    body->SetVelocity(GetTransform().Forward() * speed);
}

// Sets no velocity, but the ball now counts as in flight, so its life runs out as after a shot.
void CannonBall::Drop() {
    if (body) body->SetKinematic(false);
}

float CannonBall::ApproxRadius() const {
    const float speed = body ? glm::length(body->Velocity()) : 0.0f;
    // The speed term adds one second of travel: unit scale at 10 m/s gives about 0.87 + 10 =
    // 10.87.
    return 0.5f * glm::length(GetTransform().LocalScale()) + speed;
}

Engine::Vector3 CannonBall::Position() const { return GetTransform().Position(); }

void CannonBall::OnContactEnter(const Engine::Contact& contact) {
    if (!contact.other) return;
    const Engine::GameObject& other = contact.other->Owner();
    if (other.GetComponent<CannonBall>()) return;
    const char* sound = OtherHitSound;
    if (Player* player = Main::GetOwner<Player>(other)) {
        player->Die();
        sound = PlayerHitSound;
    } else if (BelongsToOwner(other)) {
        return;
    }
    if (Main* main = Main::Instance())
        main->PlaySe(sound, -6.0f, 1.0f, contact.points.empty() ? Position() : contact.points[0].point);
    // Makes Alive false from here on.
    time = life;
}

bool CannonBall::BelongsToOwner(const Engine::GameObject& other) const {
    // The owner test matters: without an owner, an object outside any enemy would compare null
    // with null and pass as the ball's own.
    return owner && Main::GetOwner<Enemy>(other) == owner.Get();
}
