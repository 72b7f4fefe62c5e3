#include "game/BulletBase.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "game/IEnemyPart.h"
#include "game/Main.h"
#include "game/Unbreakable.h"

namespace {

// The contact normal out of the part toward the blade. A blade moves about 17 cm a physics step
// at launch speed, so at the first touch its centre can already be inside a thin part (no way
// out to the surface) or past its middle (the way out points along the flight): the normal then
// faces the way the blade came, so that the hit pushes, reflects and passes on its damage as a
// hit on the near side does.
Engine::Vector3 ContactNormal(const Engine::Vector3& toBlade, const Engine::Vector3& direction) {
    const Engine::Vector3 n = Engine::Math::Normalize(toBlade);
    if (n == Engine::Vector3(0.0f)) return -direction;
    return glm::dot(n, direction) > 0.0f ? -n : n;
}

}  // namespace

void BulletBase::OnTriggerEnter(Engine::Collider& other) {
    const Engine::Vector3 position = Position();
    IEnemyPart* part = Main::GetOwner<IEnemyPart>(other.Owner());
    if (part && !part->IsBulletRegistered(*this)) {
        const Engine::Vector3 contact = other.ClosestPoint(position);
        const Engine::Vector3 u = Engine::Math::Normalize(Velocity());
        const Engine::Vector3 n = ContactNormal(position - contact, u);
        // The push is the blade's impulse as it arrived: read after a deflection it would point
        // out of the part and pull the part toward the thrower.
        const Engine::Vector3 impulse = Impulse();
        const float approach = std::abs(glm::dot(n, Velocity() - part->Velocity()));
        const float damage = Damage();
        IEnemyPart* newSubPart = nullptr;
        const float ratio = part->Damage(*this, damage, newSubPart);
        float forceFactor = 0.0f;
        DamageType type = DamageType::Unknown;
        OnHitEnemy(forceFactor, type, ratio, part->BodyTransform(), n, *part);
        // No faster than the blade came at it: the full push threw a piece of a few grams at 60 m/s
        // and more, through the floor.
        const float keptMass = part->Mass(), pieceMass = newSubPart ? newSubPart->Mass() : 0.0f;
        const float mostPush = (keptMass + pieceMass) * approach;
        const Engine::Vector3 push = n * std::clamp(forceFactor * glm::dot(n, impulse), -mostPush, mostPush);
        if (newSubPart) {
            // The blade struck the whole part: both halves share its push by their masses, as the
            // material they were, instead of all of it landing on the half that stays.
            const float keptShare = keptMass + pieceMass > 0.0f ? keptMass / (keptMass + pieceMass) : 1.0f;
            part->AddForceAtPosition(push * keptShare, contact, Engine::ForceMode::Impulse);
            newSubPart->AddForceAtPosition(push * (1.0f - keptShare), contact, Engine::ForceMode::Impulse);
        } else {
            part->AddForceAtPosition(push, contact, Engine::ForceMode::Impulse);
        }
        part->PostDamage(damage * std::max(0.0f, -glm::dot(n, u)), type);
        if (newSubPart) {
            part->CutByImpaled();
            newSubPart->CutByImpaled();
        }
        return;
    }
    if (part || !Main::GetOwner<Unbreakable>(other.Owner())) return;
    const Engine::Vector3 v = Velocity();
    const Engine::Vector3 vn = Engine::Math::Normalize(v);
    Engine::RaycastHit hit;
    const Engine::Vector3 n = other.Raycast(position - v * 10.0f, vn, 1000.0f, hit)
                                  ? hit.normal
                                  : Engine::Math::Normalize(other.ClosestPoint(position) - position);
    OnHitUnbreakable(n);
}
