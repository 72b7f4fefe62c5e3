/*
 * Sets up a figure for play, keeps its damage, shock and ground-contact state, and decides when it
 * dies. ManualStart repairs the references, builds the controllers and measures the whole figure;
 * later cuts are judged against that first surface sum. Damage, a fall and a lost head all lead to
 * Die, which takes effect once and passes the death on to the eyes, hips and cannon. OnDestroyPart
 * empties the rig slots that the head and leg tests read.
 */
#include "game/Enemy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/ArticulatedBody.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialSet.h"
#include "game/Cannon.h"
#include "game/EnemyPart.h"
#include "game/Eyes.h"
#include "game/Level.h"
#include "game/Main.h"

Enemy::Enemy() = default;
Enemy::~Enemy() = default;

bool Enemy::Active() const { return alive && Owner().ActiveInHierarchy(); }

Engine::Vector3 Enemy::CenterBodyPosition() const {
    return hips ? hips->WorldCenterOfMass() : GetTransform().Position();
}

bool Enemy::HasLeg() const { return upperLegL || upperLegR; }

const LevelSettings& Enemy::GetLevelSettings() const {
    // One shared set of defaults, static so that the returned reference stays valid.
    static const LevelSettings defaults;
    return level ? level->GetSettings() : defaults;
}

void Enemy::ManualStart(Level& startedBy, const Engine::MaterialSet* materialSet) {
    level = &startedBy;
    const std::string source = "Enemy " + Owner().PathFrom(startedBy.Owner()) + ": ";
    // Runs before anything below uses the references; a missing hips is the one fault still to be
    // handled afterwards.
    for (const std::string& problem : RepairParts()) Engine::Log::Warning(source + problem);
    if (!hips) {
        // Without hips there is no figure to start or control: the level plays on without it.
        alive = false;
        Owner().SetActive(false);
        return;
    }
    alive = true;
    sleeping = settings.startsSleeping;
    approxRadius = 0.0f;

    // Controllers, each with the part's rest rotation relative to the figure.
    const Engine::Quaternion toRoot = glm::inverse(GetTransform().Rotation());
    // Removes the figure's own rotation from the part's: if both are turned 90° about the same
    // axis, the rest rotation is the identity. An absent part gets no controller.
    const auto rotationPid = [&toRoot](const Engine::Ref<EnemyPart>& part,
                                       const std::shared_ptr<Parvo::PidSettings>& gains) {
        return part ? std::make_unique<Parvo::PidControllerRotation>(gains, toRoot * part->Rotation()) : nullptr;
    };
    headPid = rotationPid(head, settings.headPid);
    hipsPid = rotationPid(hips, settings.hipsPid);
    // Both legs read the same gains but have a controller each.
    upperLegLPid = rotationPid(upperLegL, settings.upperLegPid);
    upperLegRPid = rotationPid(upperLegR, settings.upperLegPid);
    lowerLegLPid = rotationPid(lowerLegL, settings.lowerLegPid);
    lowerLegRPid = rotationPid(lowerLegR, settings.lowerLegPid);
    shieldArmPid = rotationPid(upperArmL, settings.shieldArmPid);
    movePidL = upperLegL ? std::make_unique<Parvo::PidController3>(settings.movePid) : nullptr;
    movePidR = upperLegR ? std::make_unique<Parvo::PidController3>(settings.movePid) : nullptr;

    EnemyPart::ManualStartRecursive(hips->Owner(), this);
    // Taken while the figure is whole; it is the divisor of the ratio that decides death by
    // cutting.
    initialSurfaceAreaSum = currentSurfaceAreaSum = SurfaceSumOfHips();
    if (eyes) eyes->ManualStart();

    // Measured after the parts have their meshes: before that their colliders have no shape.
    approxRadius = hips->GetBoundingRadius();
    const Engine::Vector3 centre = hips->WorldCenterOfMass();
    // Grows the hips' radius until it reaches the farthest part, measured from the hips' centre of
    // mass. The hips' own slot is skipped because its radius is the starting value.
    for (const Engine::Ref<EnemyPart>* slot : Slots())
        if (*slot && slot != &hips) approxRadius = std::max(approxRadius, (*slot)->CalcFarestDistance(centre));

    Main::ReplaceMaterialsInMaterialSet(Owner(), materialSet);
    // DeathMaterial hands this out later, so it has to follow the level's set too; a name not
    // found there keeps the original.
    if (materialSet && settings.deathMaterial)
        if (auto replaced = materialSet->Find(settings.deathMaterial->Name())) settings.deathMaterial = replaced;

    punchLTimer = PunchInterval();
    punchRTimer = PunchInterval();
    if (cannon) {
        cannon->ManualStart(this);
        // Starts the aim goal at the gun's real direction instead of the fixed default axis.
        if (cannon->gunPoint) lastGunDirectionGoal = cannon->gunPoint->Forward();
    }
    // Remembers that there was a head, so a figure built without one does not die for lacking it.
    hasHead = static_cast<bool>(head);
}

void Enemy::InitializeEnabledOnDeath() {
    if (enabledOnDeath) enabledOnDeath->SetActive(false);
    initializeEnabledOnDeathCalled = true;
}

float Enemy::PunchInterval() const {
    const float r = Engine::Random::Value();
    const float p = std::clamp(settings.punchDistribution, 0.0f, 1.0f);
    // Blends a random draw toward its mean of 0.5, then scales it to seconds. At 1 punch per
    // second, distribution 0 gives 0 to 2 s, 0.5 gives 0.5 to 1.5 s, and 1 gives exactly 1 s.
    return (r + (0.5f - r) * p) / (0.5f * settings.punchProbability);
}

void Enemy::SetDampings(float damping) {
    std::vector<Engine::ArticulatedBody*> links;
    Owner().GetComponentsInChildren(links);
    for (Engine::ArticulatedBody* link : links) {
        link->SetLinearDamping(damping);
        link->SetAngularDamping(damping);
    }
    // Parts built as jointed rigid bodies are damped through their drags, the same law.
    std::vector<EnemyPart*> parts;
    Owner().GetComponentsInChildren(parts);
    for (EnemyPart* part : parts)
        if (Engine::Rigidbody* body = part->rBody.Get(); body && !part->body) {
            body->SetDrag(damping);
            body->SetAngularDrag(damping);
        }
}

void Enemy::ManualUpdate(float deltaTime) {
    if (!Owner().ActiveInHierarchy() || !hips) return;
    if (hips->BodyTransform().Position().y < -2.0f) Die();
    // Also catches a head lost without a Cut reaching Damage. Repeated calls are harmless because
    // Die returns at once on a dead figure.
    if (LostLethalHead()) Die();
    if (eyes) eyes->ManualUpdate(deltaTime, sleeping);
}

bool Enemy::LostLethalHead() const { return hasHead && GetLevelSettings().headIsLethal && !head; }

float Enemy::SurfaceSumOfHips() const { return hips ? EnemyPart::SumSurfaceAreaRecursive(hips->Owner()) : 0.0f; }

void Enemy::CollectPartPoints(std::vector<Engine::Vector3>& points) const { CollectRigPoints(points); }

void Enemy::Damage(float damage, DamageType type, EnemyPart&, float shockMultiplier) {
    Shock(damage * shockMultiplier);
    // Kept from before a possible Die, so that the killing blow is still reported while hits on a
    // dead figure are not.
    const bool wasAlive = alive;
    // An Impact adds shock and is reported, but neither wakes the figure nor kills it.
    if (type != DamageType::Impact) {
        sleeping = false;
        if (type == DamageType::Cut) {
            currentSurfaceAreaSum = SurfaceSumOfHips();
            // With an initial sum of 2.0 and a threshold of 0.5, 1.2 left (0.6) survives and 1.0
            // left (0.5) dies.
            if (initialSurfaceAreaSum > 0.0f && currentSurfaceAreaSum / initialSurfaceAreaSum <= settings.deathThreashold) {
                Die();
                type = DamageType::Kill;
            }
            // Tested apart from the surface, since a figure without its head can still be above
            // the threshold. It depends on the head's slot having been emptied already.
            if (LostLethalHead()) {
                Die();
                type = DamageType::Kill;
            }
        }
    }
    if (wasAlive && !settings.optional && level) level->OnHitEnemy(damage, static_cast<int>(type));
}

void Enemy::Shock(float amount) {
    shock += amount;
    // Compares this hit alone, not the accumulated shock.
    if (amount >= settings.eyeShockThreshold && eyes) eyes->Shock(90.0f, -90.0f, 0.2f);
}

// A recovery of 1 over 0.02 s keeps 98 % of the shock. The lower clamp stops a long step or a high
// recovery from turning it negative.
void Enemy::UpdateShock(float deltaTime) { shock *= std::clamp(1.0f - settings.shockRecovery * deltaTime, 0.0f, 1.0f); }

void Enemy::Die() {
    if (!alive) return;
    // Set before the calls below, so that a nested Die returns immediately.
    alive = false;
    if (eyes) eyes->Die();
    if (hips) hips->OnDie();
    if (enabledOnDeath) enabledOnDeath->SetActive(true);
    if (cannon) cannon->OnHolderDestroyed();
}

void Enemy::OnFireCannonBall(CannonBall& cannonBall) {
    if (level) level->OnFireCannonBall(cannonBall);
}

void Enemy::OnDestroyPart(EnemyPart& part) {
    for (Engine::Ref<EnemyPart>* slot : Slots())
        if (slot != &hips && slot->Get() == &part) *slot = nullptr;
}

void Enemy::OnLand(const Engine::Vector3& normal, bool entering) {
    const int version = GetLevelSettings().landDetectorVersion;
    // Newer versions sum the reported contacts, so two feet on flat ground give (0, 2, 0), not a
    // unit vector. Version 3 keeps the latest entering normal, and older ones ignore the report.
    if (version > 3) landNormal += normal;
    else if (version == 3 && entering) landNormal = normal;
}
