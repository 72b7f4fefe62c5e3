#pragma once
// An enemy's pair of eyes: the left eye is the main one and owns the lid; the pair opens the
// lids wide on a heavy hit, shuts them while the enemy sleeps and rolls the eyes up at death.

#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class EyeController;

class Eyes final : public Engine::Component {
public:
    // Designer references.
    Engine::Ref<EyeController> left;   // the main eye
    Engine::Ref<EyeController> right;

    template <class Archive> void Fields(Archive& ar) {
        ar("left", left);
        ar("right", right);
    }

    // No shock pending.
    static constexpr float NoShock = std::numeric_limits<float>::max();

    void ManualStart();
    // Both eyes look at `target`, left first.
    void ManualFixedUpdate(float deltaTime, const Engine::Vector3& target);
    // While sleeping the main lid is held shut every frame.
    void ManualUpdate(float deltaTime, bool sleeping);
    void SetIrisScale(float scale);
    // Lids at (lidTop, lidBottom), wide open now, back to the start angles after `duration` s.
    void Shock(float lidTop, float lidBottom, float duration);
    // The eyes roll up and never blink again.
    void Die();

    float ShockTimer() const { return shockTimer; }

private:
    // Run-time state.
    float defaultLidTop = 0.0f;
    float defaultLidBottom = 0.0f;
    float shockTimer = NoShock;
};
