#pragma once
// Sits on an enemy's foot or body part and reports its ground contacts (entering and staying) to
// the enemy, which builds up the ground normal that tells whether it stands.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/ContactListener.h"

class Enemy;

class LandDetector final : public Engine::Component, public Engine::ContactListener {
public:
    Engine::Ref<Enemy> owner;

    template <class Archive> void Fields(Archive& ar) { ar("owner", owner); }

    void OnContactEnter(const Engine::Contact& contact) override { OnLand(contact, true); }
    void OnContactStay(const Engine::Contact& contact) override { OnLand(contact, false); }
    void OnLand(const Engine::Contact& contact, bool entering);
    // Whether the other side of the contact is ground for this detector's enemy.
    bool Counts(const Engine::Contact& contact) const;
};
