#pragma once
// The level's view of an enemy: what the level steps, counts for its clear rule and asks when
// the camera frames the fight. Enemy components implement it; the level finds them among its
// active children.

#include <vector>

#include "engine/core/Math.h"
#include "game/IEnemyObject.h"

namespace Engine {
class MaterialSet;
}

class Level;

class IEnemy : public IEnemyObject {
public:
    // Its object is active in the level.
    virtual bool Active() const = 0;
    virtual bool Alive() const = 0;
    // The level does not require this enemy to be killed.
    virtual bool Optional() const = 0;
    virtual bool InView() const = 0;
    // The camera zooms onto it when it is the last required enemy.
    virtual bool ZoomedOnLast() const = 0;
    virtual Engine::Vector3 CenterBodyPosition() const = 0;
    virtual bool HasLeg() const = 0;

    // materialSet may be null (the table names none).
    virtual void ManualStart(Level& level, const Engine::MaterialSet* materialSet) = 0;
    virtual void InitializeEnabledOnDeath() = 0;
    // `last`: this is the only required enemy still alive.
    virtual void ManualFixedUpdate(float deltaTime, const Engine::Vector3& playerHeadPosition, bool last) = 0;
    virtual void ManualUpdate(float deltaTime) = 0;
    // The enemy's body killed the player: it stops walking at the player.
    virtual void OnKillPlayer() = 0;
    // Appends the world centres of its body parts.
    virtual void CollectPartPoints(std::vector<Engine::Vector3>& points) const = 0;
};
