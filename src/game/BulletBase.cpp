#include "game/BulletBase.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "game/IEnemyPart.h"
#include "game/Main.h"
#include "game/Unbreakable.h"

void BulletBase::OnTriggerEnter(Engine::Collider& other) {
    const Engine::Vector3 position = Position();
    IEnemyPart* part = Main::GetOwner<IEnemyPart>(other.Owner());
    if (part && !part->IsBulletRegistered(*this)) {
        const Engine::Vector3 contact = other.ClosestPoint(position);
        const Engine::Vector3 n = Engine::Math::Normalize(position - contact);
        const Engine::Vector3 u = Engine::Math::Normalize(Velocity());
        const float damage = Damage();
        IEnemyPart* newSubPart = nullptr;
        const float ratio = part->Damage(*this, damage, newSubPart);
        float forceFactor = 0.0f;
        DamageType type = DamageType::Unknown;
        OnHitEnemy(forceFactor, type, ratio, part->BodyTransform(), n, *part);
        // Read after the reaction: a deflected blade pushes with its new velocity.
        const Engine::Vector3 impulse = Impulse();
        part->AddForceAtPosition(n * (forceFactor * glm::dot(n, impulse)), contact, Engine::ForceMode::Impulse);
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
