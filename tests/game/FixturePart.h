#pragma once
// A stand-in for an enemy part in tests: it answers every hit with a fixed damage ratio and
// records what the blade passed on.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/IEnemyPart.h"

class FixturePart final : public Engine::Component, public IEnemyPart {
public:
    float ratio = 0.5f;
    bool optional = false;  // a part of an enemy the level does not require
    int hits = 0;
    std::vector<DamageType> posted;
    bool registered = false;
    bool IsBulletRegistered(const BulletBase&) const override { return registered; }
    void RegisterHitBullet(BulletBase&) override { registered = true; }
    float Damage(BulletBase&, float, IEnemyPart*&) override {
        ++hits;
        return ratio;
    }
    Engine::Transform& BodyTransform() const override { return GetTransform(); }
    Engine::Vector3 Velocity() const override { return Engine::Vector3(0.0f); }
    Engine::Vector3 SmoothedVelocity() const override { return Engine::Vector3(0.0f); }
    float Mass() const override { return 1.0f; }
    void AddForceAtPosition(const Engine::Vector3&, const Engine::Vector3&, Engine::ForceMode) override {}
    void PostDamage(float, DamageType type) override { posted.push_back(type); }
    void CutByImpaled() override {}
    bool OfOptionalEnemy() const override { return optional; }
};
