/*
 * Runs the load, hold and release cycle of one ball at a time and predicts how far a shot would
 * miss. The charging reference is the state: while it is set, a physics step pins and charges that
 * ball; while it is empty, the step counts fireTimer down to the next spawn. ManualStart has to
 * come before the first step, because it silences a cannon whose gun point or template Spawn could
 * not use. The prediction changes no state, so a caller can try several directions in one step.
 */
#include "game/Cannon.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/CannonBall.h"
#include "game/Enemy.h"
#include "game/Main.h"

namespace {

// The flight prediction's drag when there is no ball template to read it from.
constexpr float DefaultAirDrag = 0.1f;

}  // namespace

Engine::Vector3 Cannon::Forward() const { return gunPoint ? gunPoint->Forward() : Engine::Vector3(0.0f); }

bool Cannon::Charged() const { return charging && charging->Charge() >= 1.0f; }

void Cannon::ManualStart(Enemy* enemy) {
    owner = Engine::Ref<Enemy>(enemy);
    fireTimer = initialFireTimer;
    const std::vector<std::string> problems = SettingProblems();
    for (const std::string& problem : problems) Engine::Log::Error("Cannon \"" + Owner().Name() + "\": " + problem);
    // Subtracting a step time from the largest float rounds back to the same value, so the
    // countdown never reaches zero.
    if (!problems.empty()) fireTimer = Silenced;
}

std::vector<std::string> Cannon::SettingProblems() const {
    std::vector<std::string> problems;
    if (!gunPoint) problems.push_back("gunPoint is missing; the cannon stays silent");
    // The chain stops at the first template problem because the later tests use what the earlier
    // ones found. With a missing gun point the list therefore holds at most two lines.
    if (!cannonBallPrefab)
        problems.push_back("cannonBallPrefab is missing; the cannon stays silent");
    else if (const CannonBall* ball = cannonBallPrefab->RootComponent<CannonBall>(); !ball)
        problems.push_back("cannonBallPrefab \"" + cannonBallPrefab->Path() +
                           "\" has no CannonBall at its root; the cannon stays silent");
    else if (!ball->body)
        // Without a body a fired ball would stay where it was fired, neither flying nor expiring.
        problems.push_back("cannonBallPrefab \"" + cannonBallPrefab->Path() +
                           "\" has a CannonBall without a body; the cannon stays silent");
    return problems;
}

void Cannon::ManualFixedUpdate(float deltaTime) {
    if (CannonBall* ball = charging.Get()) {
        // Placed anew in each step so that the ball follows a moving gun.
        if (gunPoint) ball->GetTransform().SetPositionAndRotation(gunPoint->Position(), gunPoint->Rotation());
        ball->ManualFixedUpdate(deltaTime);
        // Leaving here freezes fireTimer, so the reload pause starts when the ball is gone. With
        // the defaults, 1 s of charge and 1 s of reload put about 2 s or more between spawns.
        return;
    }
    fireTimer -= deltaTime;
    if (fireTimer <= 0.0f) Spawn();
}

void Cannon::Spawn() {
    fireTimer = reloadTime;
    // Start has silenced a cannon without a gun point or a ball template.
    Engine::GameObject* object = cannonBallPrefab->Instantiate(gunPoint->Position(), gunPoint->Rotation());
    // SettingProblems has required this component at the template's root, hence no null test.
    CannonBall* ball = object->GetComponent<CannonBall>();
    // The level keeps the ball from now on, also once it leaves the gun.
    if (owner) owner->OnFireCannonBall(*ball);
    ball->ManualStart(chargeTime, owner.Get());
    charging = Engine::Ref<CannonBall>(ball);
}

bool Cannon::TryFire() {
    CannonBall* ball = charging.Get();
    if (!ball || ball->Charge() < 1.0f) return false;
    ball->Fire(initialSpeed);
    if (Main* main = Main::Instance())
        main->PlaySe(FireSound, -3.0f, Engine::Random::Range(0.75f, 1.33f),
                     gunPoint ? gunPoint->Position() : GetTransform().Position());
    // Without this the next step would pull the flying ball back to the muzzle. Clearing it also
    // lets the reload countdown run.
    charging = nullptr;
    return true;
}

void Cannon::OnHolderDamaged() {
    if (CannonBall* ball = charging.Get()) ball->ResetCharge();
    // Raises a short wait, for example from 0.2 s to the default 1 s, but never shortens one, so a
    // silenced cannon stays silenced.
    fireTimer = std::max(fireTimer, initialFireTimer);
}

void Cannon::OnHolderDestroyed() {
    if (CannonBall* ball = charging.Get()) ball->Drop();
    // A later OnDestroy then finds no ball and does not drop it a second time.
    charging = nullptr;
    fireTimer = Silenced;
}

void Cannon::OnDestroy() {
    if (CannonBall* ball = charging.Get()) ball->Drop();
    charging = nullptr;
}

Engine::Vector3 Cannon::CalcError(const Engine::Vector3& targetPosition, const Engine::Vector3& gunBodyVelocity,
                                  const Engine::Vector3& gunForward) const {
    const CannonBall* prototype = cannonBallPrefab ? cannonBallPrefab->RootComponent<CannonBall>() : nullptr;
    const Engine::Vector3 origin = gunPoint ? gunPoint->Position() : GetTransform().Position();
    // Normalising keeps the length of gunForward from changing the muzzle speed.
    const Engine::Vector3 velocity = gunBodyVelocity + Engine::Math::Normalize(gunForward) * initialSpeed;
    return ComputeMissDistance(origin, velocity, targetPosition, aimingStepCount, Engine::Physics::Gravity(),
                               prototype ? prototype->AirDrag() : DefaultAirDrag);
}

Engine::Vector3 Cannon::ComputeMissDistance(const Engine::Vector3& position, const Engine::Vector3& velocity,
                                            const Engine::Vector3& targetPosition, int stepCount,
                                            const Engine::Vector3& gravity, float airDrag) {
    using Engine::Math::SqrMagnitude;
    // The whole prediction spans the flight time of a vertical throw at this speed.
    const float dt = 2.0f * glm::length(velocity) / glm::length(gravity) / static_cast<float>(stepCount);
    // Drag opposes the motion and grows with the square of the speed: at 10 m/s and a coefficient
    // of 0.1 it is 10 m/s².
    const auto accel = [&](const Engine::Vector3& v) { return gravity - v * glm::length(v) * airDrag; };

    Engine::Vector3 p = position, v = velocity;
    // The muzzle is the first candidate, so there is a result even if no later point comes closer.
    Engine::Vector3 best = position;
    float bestDistance2 = SqrMagnitude(targetPosition - position);
    bool approaching = false;
    for (int step = 0; step < stepCount; ++step) {
        // Heun's method.
        const Engine::Vector3 a1 = accel(v);
        const Engine::Vector3 vPredicted = v + dt * a1;
        const Engine::Vector3 a2 = accel(vPredicted);
        const Engine::Vector3 vNext = v + dt * (a1 + a2) * 0.5f;
        const Engine::Vector3 pNext = p + dt * (v + vNext) * 0.5f;

        const Engine::Vector3 s = pNext - p, w = targetPosition - p;
        const bool segmentApproaches = glm::dot(w, s) > 0.0f;
        // A path that starts by moving away is followed further, since it may still turn toward
        // the target.
        if (!segmentApproaches && approaching) break;  // the path has passed the target
        // Position of the target's foot point along the segment, 0 at its start and 1 at its end.
        // For s = (0, 0, 2) and w = (0, 1, 1) it is 2 / 4 = 0.5, with a squared distance of 1.
        const float lambda = glm::dot(w, s) / SqrMagnitude(s);
        // On the last step the segment's line counts beyond its ends.
        if (step == stepCount - 1 || (lambda >= 0.0f && lambda <= 1.0f)) {
            const float distance2 = SqrMagnitude(w - lambda * s);
            if (distance2 < bestDistance2) {
                bestDistance2 = distance2;
                best = p + lambda * s;
            }
        }
        approaching = approaching || segmentApproaches;
        p = pNext;
        v = vNext;
    }
    return best - targetPosition;
}
