// The enemy's physics step: the per-step bookkeeping of its named parts and the decay of the
// accumulated ground normal. Balance, walking, punches and aiming build on this.

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/Enemy.h"
#include "game/EnemyPart.h"

void Enemy::ManualFixedUpdate(float deltaTime, const Engine::Vector3& playerHeadPosition, bool) {
    lastPlayerHeadPosition = playerHeadPosition;
    if (!Owner().ActiveInHierarchy()) return;
    for (Engine::Ref<EnemyPart>* part : {&head, &hips, &upperLegL, &upperLegR, &lowerLegL, &lowerLegR, &upperArmL,
                                         &lowerArmL, &lowerArmR})
        if (*part) (*part)->ManualFixedUpdate(deltaTime);
    landNormal *= std::clamp(1.0f - settings.landNormalUpdate * deltaTime, 0.0f, 1.0f);
}

void Enemy::Rotate(EnemyPart& child, EnemyPart& parent, const Engine::Vector3& torque, float torqueRadius) {
    if (torqueRadius <= 0.0f) {
        child.AddTorque(torque, Engine::ForceMode::Force);
        return;
    }
    const float a = glm::length(torque);
    const Engine::Vector3 t = a > 1e-5f ? torque / a : Engine::Vector3(0.0f);
    const Engine::Vector3 k = std::abs(t.x) > 0.707f ? Engine::Vector3(0, 1, 0) : Engine::Vector3(1, 0, 0);
    const Engine::Vector3 p = glm::cross(t, k);
    const Engine::Vector3 q = Engine::Math::Normalize(glm::cross(t, p));
    const Engine::Vector3 pivot = child.GetAnchorPosition();
    child.AddForceAtPosition(a * q, pivot + p * torqueRadius, Engine::ForceMode::Force);
    parent.AddForceAtPosition(-a * q, pivot - p * torqueRadius, Engine::ForceMode::Force);
}
