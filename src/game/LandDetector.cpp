#include "game/LandDetector.h"

#include "engine/core/GameObject.h"
#include "engine/physics/ArticulatedBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "game/Enemy.h"
#include "game/EnemyPart.h"
#include "game/Main.h"

bool LandDetector::Counts(const Engine::Contact& contact) const {
    if (!contact.other || !owner) return false;
    if (owner->GetLevelSettings().controlVersion > 11)
        return Main::GetOwner<Enemy>(contact.other->Owner()) != owner.Get();
    // Older levels: only static ground and moved platforms; any simulated body (another enemy's
    // limb included) is not ground.
    if (const Engine::Rigidbody* body = contact.otherBody.Get()) return !body->IsSimulated();
    if (const Engine::ArticulatedBody* link = contact.otherArticulatedBody.Get()) return !link->IsSimulated();
    return true;
}

void LandDetector::OnLand(const Engine::Contact& contact, bool entering) {
    if (!owner || contact.points.empty()) return;
    // A foot cut off the enemy lies on the ground without holding the enemy up.
    if (const EnemyPart* part = Main::GetOwner<EnemyPart>(Owner()); part && part->Splitted()) return;
    if (Counts(contact)) owner->OnLand(contact.points[0].normal, entering);
}
