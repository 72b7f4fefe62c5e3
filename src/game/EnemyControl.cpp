// The enemy's physics step: balance, walking toward the player, punches, the shield arm and the
// cannon's aim, all as forces and torques on its parts; and the helpers it uses.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/Cannon.h"
#include "game/Enemy.h"
#include "game/EnemyPart.h"
#include "game/Eyes.h"
#include "game/SteepestDescent.h"

namespace {

using Engine::ForceMode;
using Engine::Quaternion;
using Engine::Vector3;
using Engine::Math::LookRotation;
using Engine::Math::Normalize;

const Vector3 Up(0.0f, 1.0f, 0.0f);

Vector3 Horizontal(const Vector3& v) { return {v.x, 0.0f, v.z}; }

// Above this the body was thrown upward (integrated vertical speed, m).
constexpr float ThrownUp = 1.0f;
// Hips speed above which a figure knocked away goes limp (controlVersion ≥ 17), m/s.
constexpr float KnockedAwaySpeed = 10.0f;
// Integrated spin below which older levels keep control (controlVersion ≤ 9), rad.
constexpr float TumbleLimit = 3.0f;

}  // namespace

void Enemy::ManualFixedUpdate(float deltaTime, const Vector3& playerHeadPosition, bool last) {
    const float dt = deltaTime;
    lastPlayerHeadPosition = playerHeadPosition;
    EnemyPart* hipsPart = hips.Get();
    if (!Owner().ActiveInHierarchy() || !hipsPart) return;
    const LevelSettings& levelSettings = GetLevelSettings();

    // Decaying integrals of recent tumbling and of recent rising or falling.
    const Vector3 hipsVelocity = hipsPart->Velocity();
    const Vector3 hipsAngularVelocity = hipsPart->AngularVelocity();
    integratedHipsAngularVelocity = (integratedHipsAngularVelocity + hipsAngularVelocity * dt) * 0.99f;
    integratedHipsVelocityY = (integratedHipsVelocityY + hipsVelocity.y * dt) * 0.99f;

    // How much control the figure has: none while thrown, knocked away or tumbling.
    float c = 1.0f;
    if (levelSettings.controlVersion >= 12) {
        if (integratedHipsVelocityY > ThrownUp) c = 0.0f;
        else if (levelSettings.controlVersion >= 17 && glm::length(hipsVelocity) > KnockedAwaySpeed) c = 0.0f;
    } else if (levelSettings.controlVersion <= 9) {
        float damping = 1.0f;
        c = 0.0f;
        if (integratedHipsVelocityY > ThrownUp) {
            damping = 0.2f;
        } else if (glm::length(integratedHipsAngularVelocity) < TumbleLimit) {
            damping = 0.05f;
            c = 1.0f;
        }
        SetDampings(damping);
        if (glm::length(hipsAngularVelocity) > settings.forceRelaxAngularVelocity) c = 0.0f;
    }
    float h = alive ? c : 0.0f;

    if (sleeping) {
        for (auto* pid : {headPid.get(), hipsPid.get(), upperLegLPid.get(), upperLegRPid.get(), lowerLegLPid.get(),
                          lowerLegRPid.get(), shieldArmPid.get()})
            if (pid) pid->Reset();
        for (auto* pid : {movePidL.get(), movePidR.get()})
            if (pid) pid->Reset();
        h = 0.0f;
    }
    const float s = std::exp(-settings.shockFactor * shock);
    const bool grounded = levelSettings.landDetectorVersion < 8 || glm::length(landNormal) >= 0.1f;

    // The cannon charges and fires, and its aim moves one search step toward the player's head.
    std::optional<Quaternion> aim;
    float recoil = 0.0f;
    if (Cannon* gun = cannon.Get(); gun && gun->Valid() && !sleeping) {
        gun->ManualFixedUpdate(dt);
        if (gun->TryFire()) recoil = gun->Recoil();
        Vector3 direction;
        float alpha = 0.0f, error = 0.0f;
        const bool improved = SteepestDescent3::Step(
            direction, alpha, error, [this](const Vector3& d) { return CalcFireMissDistance(d); },
            lastGunDirectionGoal, steepestDescentAlpha, 2.0f, Vector3(0.001f));
        steepestDescentAlpha = alpha;
        if (improved) lastGunDirectionGoal = direction;
        aim = LookRotation(direction, Up);
    }
    h *= s;

    if (EnemyPart* headPart = head.Get(); headPart && headPid) {
        const Quaternion goal =
            aim ? *aim : LookRotation(playerHeadPosition - headPart->WorldCenterOfMass(), Up);
        const Vector3 torque = headPid->Update(headPart->Rotation(), goal, dt, 1.0f);
        Rotate(*headPart, *hipsPart, h * torque, settings.torqueRadius);
        headPart->ManualFixedUpdate(dt);
        if (recoil > 0.0f) headPart->AddForce(-recoil * headPart->BodyTransform().Forward(), ForceMode::Impulse);
    }

    // The body keeps its heading, upright.
    const Vector3 heading = Normalize(Horizontal(hipsPart->BodyTransform().Forward()));
    const Quaternion body = heading != Vector3(0.0f) ? LookRotation(heading, Up) : hipsPart->Rotation();
    if (grounded && hipsPid) {
        const Vector3 torque = hipsPid->Update(hipsPart->Rotation(), body, dt, 1.0f);
        hipsPart->AddTorque(h * hipsPart->ControlScale() * (torque - hipsAngularVelocity * settings.hipsAngularDrag));
    }
    hipsPart->ManualFixedUpdate(dt);

    // Walking: a velocity goal toward the player, pushed through the upper legs and faded by the
    // ground under the feet.
    const Vector3 toPlayer = Normalize(Horizontal(playerHeadPosition - hipsPart->WorldCenterOfMass()));
    float g = 1.0f;
    if (levelSettings.landDetectorVersion >= 1) {
        const float L = glm::length(landNormal);
        if (L <= 0.0f) g = 0.0f;
        else if (levelSettings.landDetectorVersion < 3 || L > 1.0f) g = Normalize(landNormal).y;
        else g = landNormal.y;
    }
    const struct {
        EnemyPart* part;
        Parvo::PidControllerRotation* pid;
        Parvo::PidController3* move;
        bool left;
    } upperLegs[] = {{upperLegL.Get(), upperLegLPid.get(), movePidL.get(), true},
                     {upperLegR.Get(), upperLegRPid.get(), movePidR.get(), false}};
    for (const auto& leg : upperLegs) {
        if (!leg.part) continue;
        if (grounded && leg.pid)
            Rotate(*leg.part, *hipsPart, h * leg.pid->Update(leg.part->Rotation(), body, dt, 1.0f),
                   settings.torqueRadius);
        if (leg.move) {
            const float speed = leg.left && last && !std::isnan(settings.moveSpeedOnLast) ? settings.moveSpeedOnLast
                                                                                           : settings.moveSpeed;
            const Vector3 m = leg.move->Update(Horizontal(hipsVelocity), toPlayer * speed, dt);
            if (!killedPlayer) leg.part->AddForce(g * h * leg.part->ControlScale() * m);
        }
        leg.part->ManualFixedUpdate(dt);
    }
    const struct {
        EnemyPart* part;
        Parvo::PidControllerRotation* pid;
    } lowerLegs[] = {{lowerLegL.Get(), lowerLegLPid.get()}, {lowerLegR.Get(), lowerLegRPid.get()}};
    for (const auto& leg : lowerLegs) {
        if (!leg.part) continue;
        if (grounded && leg.pid)
            leg.part->AddTorque(h * leg.part->ControlScale() * leg.pid->Update(leg.part->Rotation(), body, dt, 1.0f));
        leg.part->ManualFixedUpdate(dt);
    }

    // The shield arm turns toward the player, but not while a leg is down.
    const bool legDown = std::any_of(std::begin(lowerLegs), std::end(lowerLegs), [](const auto& l) {
        return l.part && l.part->Hp() <= 0.0f;
    }) || std::any_of(std::begin(upperLegs), std::end(upperLegs), [](const auto& l) {
        return l.part && l.part->Hp() <= 0.0f;
    });
    if (EnemyPart* arm = upperArmL.Get(); arm && !legDown) {
        const Vector3 hipsCentre = hipsPart->WorldCenterOfMass();
        const Quaternion goal = LookRotation(
            Vector3(playerHeadPosition.x - hipsCentre.x, 0.0f, playerHeadPosition.z - hipsCentre.z), Up);
        if (shieldArmPid) arm->AddTorque(h * arm->ControlScale() * shieldArmPid->Update(arm->Rotation(), goal, dt, 1.0f));
        arm->ManualFixedUpdate(dt);
    }

    // Punches: each lower arm jabs forward, the hips take the reaction.
    const struct {
        EnemyPart* part;
        float* timer;
    } arms[] = {{lowerArmL.Get(), &punchLTimer}, {lowerArmR.Get(), &punchRTimer}};
    for (const auto& arm : arms) {
        if (!arm.part) continue;
        bool punch = false;
        if (levelSettings.controlVersion >= 10) {
            *arm.timer -= dt;
            if (*arm.timer < 0.0f) {
                *arm.timer = PunchInterval();
                punch = true;
            }
        } else {
            punch = Engine::Random::Value() < settings.punchProbability * dt;
        }
        if (punch) {
            const Vector3 f = arm.part->BodyTransform().Forward() * (settings.punchStrength * arm.part->ControlScale());
            arm.part->AddForce(h * f, ForceMode::Impulse);
            hipsPart->AddForce(-h * f, ForceMode::Impulse);
        }
        arm.part->ManualFixedUpdate(dt);
    }

    // Shock fades; without the fix only an enemy with eyes recovers from it.
    if (levelSettings.fixShockRecoveryBug) UpdateShock(dt);
    if (Eyes* eyesPart = eyes.Get()) {
        if (!levelSettings.fixShockRecoveryBug) UpdateShock(dt);
        eyesPart->SetIrisScale(std::exp(-settings.irisScaleFactor * (shock + std::max(-0.1f * hipsVelocity.y, 0.0f))));
        eyesPart->ManualFixedUpdate(dt, playerHeadPosition);
    }
    landNormal *= std::clamp(1.0f - settings.landNormalUpdate * dt, 0.0f, 1.0f);
}

void Enemy::Rotate(EnemyPart& child, EnemyPart& parent, const Vector3& controlTorque, float torqueRadius) {
    const Vector3 torque = controlTorque * child.ControlScale();
    if (torqueRadius <= 0.0f) {
        child.AddTorque(torque);
        return;
    }
    // Two opposite forces about the child's pivot: the same turn with no net force on the figure.
    const float a = glm::length(torque);
    const Vector3 t = a > 1e-5f ? torque / a : Vector3(0.0f);
    const Vector3 k = std::abs(t.x) > 0.707f ? Up : Vector3(1.0f, 0.0f, 0.0f);
    const Vector3 p = glm::cross(t, k);
    const Vector3 q = Normalize(glm::cross(t, p));
    const Vector3 pivot = child.GetAnchorPosition();
    child.AddForceAtPosition(a * q, pivot + p * torqueRadius, ForceMode::Force);
    parent.AddForceAtPosition(-a * q, pivot - p * torqueRadius, ForceMode::Force);
}

float Enemy::CalcFireMissDistance(const Vector3& fireDirection) const {
    const Cannon* gun = cannon.Get();
    if (!gun) return 0.0f;
    // The gun moves with the head that aims it; a headless holder aims with its hips' motion.
    const EnemyPart* aimer = head.Get() ? head.Get() : hips.Get();
    const Vector3 gunVelocity = aimer ? aimer->Velocity() : Vector3(0.0f);
    const Vector3 miss = gun->CalcError(lastPlayerHeadPosition, gunVelocity, fireDirection);
    const float horizontal = std::sqrt(fireDirection.x * fireDirection.x + fireDirection.z * fireDirection.z);
    // Straight up has no slope to speak of: the worst aim there is.
    const float slope = horizontal > 0.0f ? fireDirection.y / horizontal - 1.0f
                                          : (fireDirection.y > 0.0f ? std::numeric_limits<float>::infinity() : 0.0f);
    return (1.0f + std::max(0.0f, slope)) * glm::dot(miss, miss);
}
