/*
 * Holds a jointed figure in its pose with forces and torques, and launches and retires the blades
 * it throws. ManualStart hands each rotation controller its part's orientation relative to the
 * root and records the hips' position; ControlBody then steers the body on each fixed step while
 * the figure lives. Fire adds a blade to `bullets`, which ManualFixedUpdate steps and prunes.
 * Death ends the body control but not the flight of the blades.
 */
#include "game/Player.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/BulletBase.h"
#include "game/IEnemyPart.h"
#include "game/Main.h"
#include "parvo/hypercasual/SoundManager.h"

namespace {

constexpr float MaxAngularSpeed = 314.15927f;  // 100π: a figure knocked about may spin fast

// Spherical interpolation of directions; a zero end leaves the other direction unchanged.
Engine::Vector3 SlerpDirection(const Engine::Vector3& from, const Engine::Vector3& to, float t) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf == 0.0f || lt == 0.0f) return lf == 0.0f ? to : from;
    const Engine::Vector3 a = from / lf, b = to / lt;
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    // Parallel or opposite directions make the sine vanish, and the division below would blow up,
    // so these cases are interpolated linearly.
    if (std::sin(angle) < 1e-6f) return Engine::Math::Lerp(from, to, t);
    // The length is interpolated apart from the direction: from 1 to 3 at t = 0.5 gives 2.
    const float length = lf + (lt - lf) * t;
    return (a * std::sin((1.0f - t) * angle) + b * std::sin(t * angle)) / std::sin(angle) * length;
}

// Infinity is refused along with NaN and negative values; zero passes, so a gain can be switched
// off.
bool Usable(float value) { return std::isfinite(value) && value >= 0.0f; }

// Overwrites bad gains in place, so whoever shares the record sees the replacement too. Each gain
// is judged alone: a bad kd leaves kp and ki as they were.
void SanitizeGains(Parvo::PidSettings& gains, const Parvo::PidSettings& defaults, const std::string& source,
                   const std::string& member, std::vector<std::string>& problems) {
    float* values[3] = {&gains.kp, &gains.ki, &gains.kd};
    const float fallback[3] = {defaults.kp, defaults.ki, defaults.kd};
    const char* names[3] = {"kp", "ki", "kd"};
    for (int i = 0; i < 3; ++i) {
        if (Usable(*values[i])) continue;
        problems.push_back(source + ": " + member + "." + names[i] + " must be a number of at least 0; using " +
                           fmt::format("{}", fallback[i]));
        *values[i] = fallback[i];
    }
}

}  // namespace

std::vector<std::string> Player::Settings::Sanitize(const std::string& source) {
    // A default-constructed object supplies the fallbacks, so they follow the member initializers
    // without a second list to maintain.
    const Settings defaults;
    std::vector<std::string> problems;
    SanitizeGains(*positionPid, *defaults.positionPid, source, "positionPid", problems);
    SanitizeGains(*headPid, *defaults.headPid, source, "headPid", problems);
    SanitizeGains(*hipsPid, *defaults.hipsPid, source, "hipsPid", problems);
    SanitizeGains(*upperLegPid, *defaults.upperLegPid, source, "upperLegPid", problems);
    SanitizeGains(*lowerLegPid, *defaults.lowerLegPid, source, "lowerLegPid", problems);
    const struct { float* value; float fallback; const char* name; } plain[] = {
        {&gunPointDistance, defaults.gunPointDistance, "gunPointDistance"},
        {&bulletScaleFactor, defaults.bulletScaleFactor, "bulletScaleFactor"},
        {&recoil, defaults.recoil, "recoil"},
    };
    for (const auto& p : plain) {
        if (Usable(*p.value)) continue;
        problems.push_back(source + ": " + p.name + " must be a number of at least 0; using " +
                           fmt::format("{}", p.fallback));
        *p.value = p.fallback;
    }
    return problems;
}

std::vector<std::string> Player::Settings::Problems(const std::string& source) const {
    Settings copy = *this;
    // Copying Settings copies only the shared pointers. Without fresh records here, Sanitize would
    // write its replacements through them into the original gains.
    for (auto* gains : {&copy.positionPid, &copy.headPid, &copy.hipsPid, &copy.upperLegPid, &copy.lowerLegPid})
        *gains = std::make_shared<Parvo::PidSettings>(**gains);
    return copy.Sanitize(source);
}

bool Player::HasAllParts() const {
    const std::string missing = MissingParts();
    if (missing.empty()) return true;
    Engine::Log::Error("Player " + Owner().Name() + ": no body for " + missing);
    return false;
}

void Player::ManualStart(const Settings& playerSettings, const LevelSettings& levelSwitches,
                         std::shared_ptr<const Engine::Template> prefab, const Engine::MaterialSet* materialSet) {
    // Only the address is kept, so the caller's settings must outlive their use by this player.
    settings = &playerSettings;
    levelSettings = levelSwitches;
    bulletPrefab = std::move(prefab);
    alive = true;
    bullets.clear();
    if (const BulletBase* blade = bulletPrefab ? bulletPrefab->RootComponent<BulletBase>() : nullptr)
        bulletMesh = blade->CreateMesh(0.5f, 0.2f, 0.1f, 0.05f);
    // Leaving here on a first start keeps positionPid null, which makes ManualFixedUpdate skip
    // ControlBody and its unchecked part accesses.
    if (!HasAllParts()) return;

    // Takes the root's rotation out of each part's: a root turned by 90° and a part turned with it
    // by the same 90° give identity.
    const Engine::Quaternion toRoot = glm::inverse(GetTransform().Rotation());
    positionPid = std::make_unique<Parvo::PidController3>(settings->positionPid);
    basePosition = hips->Position();
    const auto rotationPid = [&toRoot](const std::shared_ptr<Parvo::PidSettings>& gains, Engine::Rigidbody& part) {
        return std::make_unique<Parvo::PidControllerRotation>(gains, toRoot * part.Rotation());
    };
    headPid = rotationPid(settings->headPid, *head);
    hipsPid = rotationPid(settings->hipsPid, *hips);
    upperLegLPid = rotationPid(settings->upperLegPid, *upperLegL);
    upperLegRPid = rotationPid(settings->upperLegPid, *upperLegR);
    lowerLegLPid = rotationPid(settings->lowerLegPid, *lowerLegL);
    lowerLegRPid = rotationPid(settings->lowerLegPid, *lowerLegR);
    for (const Engine::Ref<Engine::Rigidbody>* part : Slots()) (*part)->SetMaxAngularVelocity(MaxAngularSpeed);
    Main::ReplaceMaterialsInMaterialSet(Owner(), materialSet);
}

void Player::ManualFixedUpdate(float deltaTime, bool, const Engine::Vector2&) {
    // Steps and prunes in one pass. A reference that yields null is just dropped; a blade no
    // longer alive after its own step has its object destroyed first, then its entry removed.
    std::erase_if(bullets, [deltaTime](const Engine::Ref<BulletBase>& ref) {
        BulletBase* bullet = ref.Get();
        if (bullet) bullet->ManualFixedUpdate(deltaTime);
        if (bullet && bullet->Alive()) return false;
        if (bullet) Engine::Destroy(&bullet->Owner());
        return true;
    });
    // The blades above are stepped even when the player is dead; only the body control depends on
    // `alive`.
    if (alive && positionPid) ControlBody(deltaTime);
}

void Player::ManualUpdate(float deltaTime) {
    for (const auto& bullet : bullets)
        if (bullet) bullet->ManualUpdate(deltaTime);
}

float Player::CalcBulletRadiusFromScreenLength(float screenLength) const {
    const BulletBase* blade = bulletPrefab ? bulletPrefab->RootComponent<BulletBase>() : nullptr;
    // Scale factor 1, stroke 0.5 and default radius 0.2 give 0.1. Fire scales the blade by the
    // same product of factor and stroke, so the two must change together.
    return settings && blade ? settings->bulletScaleFactor * screenLength * blade->DefaultRadius() : 0.0f;
}

std::optional<Engine::Vector3> Player::GetLastBulletTarget() const {
    if (BulletBase* bullet = lastBullet.Get(); bullet && bullet->Targeting()) return bullet->GetTargetPoint();
    return std::nullopt;
}

void Player::Fire(IEnemyPart* target, const Engine::Vector3& localTargetPoint, const Engine::Vector3& targetPoint0,
                  const Engine::Vector3& targetPoint1, Engine::Transform& bulletHolder, ParticleRenderer* particleRenderer,
                  float screenLength) {
    using Engine::Math::Normalize;
    if (!bulletPrefab || !bulletPrefab->RootComponent<BulletBase>() || !settings) return;
    const Engine::Vector3 T = target ? target->BodyTransform().TransformPoint(localTargetPoint) : localTargetPoint;
    const Engine::Vector3 W = target ? target->SmoothedVelocity() : Engine::Vector3(0.0f);
    const Engine::Vector3 B = gunPointBase ? gunPointBase->Position() : HeadPosition();
    // Above version 11 the launch point is moved from the base toward the stroke, along the sum of
    // the offsets to its two ends. Up to 11 it is moved against the stroke's direction instead.
    const Engine::Vector3 L =
        levelSettings.targetingVersion > 11
            ? B + settings->gunPointDistance * Normalize((targetPoint0 - B) + (targetPoint1 - B))
            : B - settings->gunPointDistance * Normalize(targetPoint1 - targetPoint0);
    // The normal of the plane through the launch point and both ends of the stroke.
    const Engine::Vector3 U = Normalize(glm::cross(targetPoint0 - L, targetPoint1 - L));
    const Engine::Vector3 D = Normalize(T - L);
    const Engine::Vector3 stroke = targetPoint1 - targetPoint0;
    // Removing the part of the stroke that lies along the line to the target leaves its sideways
    // direction, at right angles to D.
    const Engine::Vector3 S = Normalize(stroke - D * glm::dot(stroke, D));

    Engine::GameObject* object = bulletPrefab->Instantiate(&bulletHolder.Owner());
    auto* bullet = object->GetComponent<BulletBase>();
    lastBullet = Engine::Ref<BulletBase>(bullet);
    const float s = settings->bulletScaleFactor * screenLength;
    // The tolerated miss is the scaled blade radius times maxFireCurve: scale 0.5, radius 0.2 and
    // curve 2 allow 0.2.
    const float allowedMiss = s * bullet->DefaultRadius() * levelSettings.maxFireCurve;
    // The largest bend away from the stroke that the guided flight still brings back onto the target.
    float g = 0.0f;
    // Tries eight bends from 0 to 0.5 in steps of 1/14. Later successes overwrite earlier ones, so
    // the largest accepted bend wins even if a smaller one missed. If none is accepted, g stays 0
    // and the blade starts straight along D.
    for (int i = 0; i < 8; ++i) {
        const float candidateBend = i * 0.5f / 7.0f;
        const Engine::Vector3 candidate = Normalize(SlerpDirection(D, -S, candidateBend));
        if (bullet->SimulateError(L, candidate, T, W, 8) < allowedMiss) g = candidateBend;
    }
    const Engine::Vector3 V = Normalize(D + (-S - D) * g);
    bullet->ManualStart(target, localTargetPoint, U, L, V, particleRenderer, bulletMesh, s);
    bullets.push_back(lastBullet);
    // The recoil pushes the hips opposite to the launch direction.
    if (hips) hips->AddForce(-V * settings->recoil, Engine::ForceMode::Impulse);
    // The last argument falls as the blade grows: a scale of 0.5 gives 1.5 to 2.66, a scale of 1
    // gives 0.75 to 1.33.
    if (auto* sound = Main::Sound()) sound->PlaySe("ナイフを投げる", -6.0f, false, true, (1.0f / s) * Engine::Random::Range(0.75f, 1.33f));
}

// Applies torque to six parts but a positional force only to the hips. It uses the parts and
// controllers unchecked, relying on ManualStart having passed HasAllParts before it created them.
void Player::ControlBody(float deltaTime) {
    const Engine::Quaternion upright = Engine::Math::Identity();
    const auto turn = [&](Parvo::PidControllerRotation& pid, Engine::Rigidbody& part) {
        part.AddTorque(pid.Update(part.Rotation(), upright, deltaTime, 1.0f));
    };
    turn(*headPid, *head);
    turn(*hipsPid, *hips);
    hips->AddForce(positionPid->Update(hips->Position(), basePosition, deltaTime));
    turn(*upperLegLPid, *upperLegL);
    turn(*upperLegRPid, *upperLegR);
    turn(*lowerLegLPid, *lowerLegL);
    turn(*lowerLegRPid, *lowerLegR);
}

void Player::CollectPartPoints(std::vector<Engine::Vector3>& points) const { CollectRigPoints(points); }

void Player::Die() {
    // The impulse comes before the `alive` test, so a figure already dead is still knocked by
    // later strikes, while the cry sounds once per life.
    if (hips) hips->AddForce(Engine::Vector3(0.0f, 10.0f, -20.0f), Engine::ForceMode::Impulse);
    if (!alive) return;
    if (auto* sound = Main::Sound())
        sound->PlaySe("男性の悲鳴", -6.0f, false, true, Engine::Random::Range(0.75f, 1.33f));
    // From here on ManualFixedUpdate no longer calls ControlBody, so the figure goes limp.
    alive = false;
}

Engine::Vector3 Player::HeadPosition() const {
    // The centre of mass stands in for the head's position; without a head body the figure's own
    // transform is used.
    return head ? head->WorldCenterOfMass() : GetTransform().Position();
}

Engine::Quaternion Player::HeadRotation() const { return head ? head->Rotation() : GetTransform().Rotation(); }
