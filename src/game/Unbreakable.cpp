/*
 * Steps an obstacle's optional motion, samples its velocity, and kills the player on contact if
 * the obstacle is lethal.
 */
#include "game/Unbreakable.h"

#include "engine/core/GameObject.h"
#include "engine/physics/ArticulatedBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "game/Main.h"
#include "game/Player.h"
#include "game/PlatformMotion.h"

void Unbreakable::ManualFixedUpdate(float deltaTime) {
    // The motion goes first, so the velocity below is read after this step has set it.
    if (auto* motion = Owner().GetComponent<PlatformMotion>()) motion->ManualFixedUpdate(deltaTime);
    if (body) lastVelocity = body->Velocity();
    else if (articulationBody) lastVelocity = articulationBody->Velocity();
    else lastVelocity = Engine::Vector3(0.0f);
}

void Unbreakable::OnContactEnter(const Engine::Contact& contact) {
    if (!lethal || !contact.other) return;
    // Contacts with objects that yield no Player end here without effect.
    Player* player = Main::GetOwner<Player>(contact.other->Owner());
    if (!player) return;
    player->Die();
    // A contact without points places the sound at the world origin.
    if (Main* main = Main::Instance())
        main->PlaySe("ロボットを殴る1", -6.0f, 1.0f, contact.points.empty() ? Engine::Vector3(0.0f) : contact.points[0].point);
}
