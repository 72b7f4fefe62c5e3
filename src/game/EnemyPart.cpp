/*
 * Runs one body part of an enemy: it builds the part's mesh model, passes forces and readings to
 * its physics body, and turns blade hits and collisions into damage and cuts. ManualStart comes
 * first, because it sets the owner, the hit points and the starting mass and inertia that later
 * methods compare against. After that, ManualFixedUpdate runs each physics step and stores the
 * velocity that impact damage is measured from. Hit points are shared state: blade damage and
 * impacts lower them, the fixed update restores them, and reaching zero leads to a cut.
 */
#include "game/EnemyPart.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/core/Transform.h"
#include "engine/physics/ArticulatedBody.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "game/BulletBase.h"
#include "game/Cannon.h"
#include "game/Enemy.h"
#include "game/Level.h"
#include "game/Main.h"
#include "game/Player.h"
#include "game/Unbreakable.h"
#include "parvo/mesh/Model.h"
#include "parvo/mesh/ModelGenerator.h"

EnemyPart::EnemyPart() = default;
EnemyPart::~EnemyPart() = default;

namespace {

constexpr float MergeNormalDistanceThreshold = 1e-5f;

}  // namespace

// ---- life cycle ----------------------------------------------------------------------------------

float EnemyPart::LevelHpMultiplier() const { return owner ? owner->GetLevelSettings().hpMultiplier : 1.0f; }

// Call this once per part: initialHp is multiplied in place, so a second call would apply the
// level's multiplier again. The owner has to be set first, since LevelHpMultiplier reads the level
// settings through it and falls back to 1 without one.
void EnemyPart::ManualStart(Enemy* enemy) {
    owner = enemy;
    SetMaxAngularVelocity(MaxAngularVelocity);
    initialHp *= LevelHpMultiplier();
    hp = initialHp;
    // A part without a collider stops here with its hit points set, but gets no model and no
    // starting mass or inertia.
    if (!collider) return;

    const std::string& name = Owner().Name();
    const Engine::Vector3 up(0.0f, 1.0f, 0.0f);
    // A nonzero division means the shape is generated, as a torus or a capsule; zero means the
    // model is read from the mesh already on the filter. That mesh has to be read before
    // ApplyMesh, which replaces the filter's mesh with the dynamic one.
    if (horizontalDivision != 0) {
        if (torusRadiusRatio > 0.0f)
            model = std::make_shared<Parvo::Model>(Parvo::ModelGenerator::GenerateTorus(
                name, up, 0.5f, 0.5f * torusRadiusRatio, horizontalDivision, roundingDivision, uRange, vRange));
        else
            model = std::make_shared<Parvo::Model>(Parvo::ModelGenerator::GenerateCapsule(
                name, up, 0.5f, 1.0f, roundingHeightRatio, horizontalDivision, roundingDivision, uRange, vRange));
    } else {
        const std::shared_ptr<Engine::Mesh> source = meshFilter ? meshFilter->SharedMesh() : nullptr;
        if (!source) {
            Engine::Log::Warning("EnemyPart " + name + ": horizontalDivision 0 needs a meshFilter with a mesh; the "
                                 "part has no model and cannot be cut");
            return;
        }
        model = std::make_shared<Parvo::Model>(source->Name(), *source, MergeNormalDistanceThreshold);
    }
    if (!smoothMesh) model->SharpenEdges();
    ApplyMesh();
    // These baselines describe the uncut part. ControlScale divides by the mass and inertia
    // recorded here, so they must be taken before any cut.
    initialSurfaceArea = currentSurfaceArea = SurfaceMeasure();
    startMass = Mass();
    startInertia = SmallestMoment();
}

// Starts a node's own part before those of its children. Nodes without a part are still descended
// through, so a part below a plain object is reached too.
void EnemyPart::ManualStartRecursive(Engine::GameObject& root, Enemy* owner) {
    if (auto* part = root.GetComponent<EnemyPart>()) part->ManualStart(owner);
    for (std::size_t i = 0; i < root.ChildCount(); ++i) ManualStartRecursive(*root.GetChild(i), owner);
}

float EnemyPart::SumSurfaceAreaRecursive(const Engine::GameObject& node) {
    float sum = 0.0f;
    if (auto* part = node.GetComponent<EnemyPart>()) sum += part->currentSurfaceArea;
    for (std::size_t i = 0; i < node.ChildCount(); ++i) sum += SumSurfaceAreaRecursive(*node.GetChild(i));
    return sum;
}

void EnemyPart::ManualFixedUpdate(float deltaTime) {
    const Engine::Vector3 velocity = Velocity();
    // Moves the smoothed velocity a fraction of the way to the current one: with velocitySmoothing
    // 5 and a 0.02 s step, a tenth of the gap. The clamp to 1 keeps a long step from overshooting.
    smoothedVelocity += (velocity - smoothedVelocity) * std::clamp(velocitySmoothing * deltaTime, 0.0f, 1.0f);
    // Solver blow-ups: a speed no figure reaches. The angular clamp keeps spin below 100 rad/s, so
    // spin is judged against the clamp itself: a body pinned at it is spinning out, not moving.
    if (glm::length(velocity) > VelocityGuard) SetVelocity(Engine::Vector3(0.0f));
    const float spinGuard = std::min(VelocityGuard, AngularVelocityGuard);
    if (glm::length(AngularVelocity()) > spinGuard) SetAngularVelocity(Engine::Vector3(0.0f));
    // Recovery stops at initialHp, which already includes the level's multiplier.
    hp = std::min(initialHp, hp + damageRecovery * deltaTime);
    // Read again after the guards, so a speed that was just zeroed is stored as zero.
    // ApplyImpactDamage takes this as the speed before a collision.
    lastVelocity = Velocity();
}

// ---- mesh ----------------------------------------------------------------------------------------

Engine::Transform& EnemyPart::MeshTransform() const {
    if (meshFilter) return meshFilter->GetTransform();
    if (collider) return collider->GetTransform();
    return GetTransform();
}

float EnemyPart::SurfaceMeasure() const {
    if (!model) return 0.0f;
    return model->CalcSurfaceArea() * glm::determinant(glm::mat3(MeshTransform().LocalToWorldMatrix()));
}

// The dynamic mesh is created once and refilled on later calls, so the filter and collider keep
// sharing one object. The collider is updated last because it takes its mesh from the filter when
// there is one.
void EnemyPart::ApplyMesh() {
    if (!model) return;
    if (!dynamicMesh) {
        dynamicMesh = std::make_shared<Engine::Mesh>("DynamicMesh");
        dynamicMesh->MarkDynamic();
    }
    model->FillMeshPNTT(*dynamicMesh);
    if (meshFilter) meshFilter->SetSharedMesh(dynamicMesh);
    UpdateCollider();
}

void EnemyPart::UpdateCollider() {
    if (!collider) return;
    if (meshFilter) collider->SetMesh(meshFilter->SharedMesh());
    else collider->SetMesh(dynamicMesh);
}

// The part's own override wins over the enemy's death material. With no material, filter or
// renderer, the look stays as it was.
void EnemyPart::SetDeathMaterial() {
    std::shared_ptr<Engine::Material> material = deathMaterialOverride;
    if (!material && owner) material = owner->DeathMaterial();
    if (!material || !meshFilter) return;
    if (auto* renderer = meshFilter->Owner().GetComponent<Engine::Renderer>()) renderer->SetSharedMaterial(material);
}

void EnemyPart::OnDie() {
    std::vector<EnemyPart*> parts;
    Owner().GetComponentsInChildren(parts, true);
    for (EnemyPart* part : parts) part->SetDeathMaterial();
}

// ---- physics access ------------------------------------------------------------------------------

void EnemyPart::AddForce(const Engine::Vector3& force, Engine::ForceMode mode) {
    // The setters in this group write to whichever body is set, while the getters prefer body over
    // rBody. A part is therefore expected to have just one of them; with both, a force would be
    // applied twice.
    if (body) body->AddForce(force, mode);
    if (rBody) rBody->AddForce(force, mode);
}

void EnemyPart::AddTorque(const Engine::Vector3& torque, Engine::ForceMode mode) {
    if (body) body->AddTorque(torque, mode);
    if (rBody) rBody->AddTorque(torque, mode);
}

void EnemyPart::AddForceAtPosition(const Engine::Vector3& force, const Engine::Vector3& position,
                                   Engine::ForceMode mode) {
    if (body) body->AddForceAtPosition(force, position, mode);
    if (rBody) rBody->AddForceAtPosition(force, position, mode);
}

void EnemyPart::SetVelocity(const Engine::Vector3& velocity) {
    if (body) body->SetVelocity(velocity);
    if (rBody) rBody->SetVelocity(velocity);
}

void EnemyPart::SetAngularVelocity(const Engine::Vector3& angularVelocity) {
    if (body) body->SetAngularVelocity(angularVelocity);
    if (rBody) rBody->SetAngularVelocity(angularVelocity);
}

void EnemyPart::SetMass(float mass) {
    if (body) body->SetMass(mass);
    if (rBody) rBody->SetMass(mass);
}

void EnemyPart::SetMaxAngularVelocity(float maxAngularVelocity) {
    if (body) body->SetMaxAngularVelocity(maxAngularVelocity);
    if (rBody) rBody->SetMaxAngularVelocity(maxAngularVelocity);
}

void EnemyPart::SetDynamic() {
    if (body) body->SetImmovable(false);
    else if (rBody) rBody->SetKinematic(false);
}

Engine::Vector3 EnemyPart::Velocity() const {
    if (body) return body->Velocity();
    if (rBody) return rBody->Velocity();
    return Engine::Vector3(0.0f);
}

Engine::Vector3 EnemyPart::AngularVelocity() const {
    if (body) return body->AngularVelocity();
    if (rBody) return rBody->AngularVelocity();
    return Engine::Vector3(0.0f);
}

Engine::Vector3 EnemyPart::WorldCenterOfMass() const {
    if (body) return body->WorldCenterOfMass();
    if (rBody) return rBody->WorldCenterOfMass();
    return GetTransform().Position();
}

Engine::Transform& EnemyPart::BodyTransform() const {
    if (body) return body->GetTransform();
    if (rBody) return rBody->GetTransform();
    return GetTransform();
}

float EnemyPart::Mass() const {
    if (body) return body->Mass();
    if (rBody) return rBody->Mass();
    return 0.0f;
}

Engine::Quaternion EnemyPart::Rotation() const { return BodyTransform().Rotation(); }

// The moment about the axis that is easiest to spin, or 0 without a physics body. ControlScale
// uses it because that axis reacts most strongly to a torque.
float EnemyPart::SmallestMoment() const {
    const Engine::PhysicsBody* physicsBody =
        body ? static_cast<const Engine::PhysicsBody*>(body.Get()) : rBody.Get();
    if (!physicsBody) return 0.0f;
    const Engine::Vector3 moments = physicsBody->InertiaTensor();
    return std::min({moments.x, moments.y, moments.z});
}

// Weakens the enemy's control forces to suit what is left of a cut part, so that a light stump
// isn't driven with a whole limb's strength. The smaller ratio decides: mass down from 10 to 5 and
// smallest moment from 0.4 to 0.1 give min(0.5, 0.25) = 0.25. Uncut parts, and parts without
// positive baselines, get 1.
float EnemyPart::ControlScale() const {
    if (cutCount == 0 || !(startMass > 0.0f && startInertia > 0.0f)) return 1.0f;
    return std::clamp(std::min(Mass() / startMass, SmallestMoment() / startInertia), 0.0f, 1.0f);
}

// ---- geometry ------------------------------------------------------------------------------------

bool EnemyPart::HasPivot() const { return body || (rBody && joint); }

// World position of the joint's pivot. The zero vector returned at the end stands for "no pivot"
// and isn't a place on the part; HasPivot tells the two apart.
Engine::Vector3 EnemyPart::GetAnchorPosition() const {
    if (body) return body->GetTransform().TransformPoint(body->AnchorPosition());
    if (rBody && joint) return rBody->GetTransform().TransformPoint(joint->Anchor());
    return Engine::Vector3(0.0f);
}

// Half the diagonal of the collider's bounds: extents (0.3, 0.4, 1.2) give 1.3.
float EnemyPart::GetBoundingRadius() const { return collider ? glm::length(collider->Bounds().extents) : 0.0f; }

// Estimates the far side by mirroring the nearest collider point through the centre of the bounds.
// On a line, with from at 0, the nearest point at 2 and the centre at 3, the mirrored point is at
// 4, so the result is 4.
float EnemyPart::CalcFarestDistance(const Engine::Vector3& from) const {
    if (!collider) return 0.0f;
    const Engine::Vector3 closest = collider->ClosestPoint(from);
    const Engine::Vector3 reflected = 2.0f * collider->Bounds().center - closest;
    return glm::length(reflected - from);
}

// ---- blades --------------------------------------------------------------------------------------

void EnemyPart::RegisterHitBullet(BulletBase& bullet) {
    // Keeps each bullet in the list at most once, so repeated registration is harmless.
    if (!IsBulletRegistered(bullet)) hitBullets.emplace_back(&bullet);
}

void EnemyPart::UnregisterHitBullet(BulletBase& bullet) {
    std::erase_if(hitBullets, [&bullet](const Engine::Ref<BulletBase>& b) { return b.Target() == &bullet; });
}

bool EnemyPart::IsBulletRegistered(const BulletBase& bullet) const {
    return std::any_of(hitBullets.begin(), hitBullets.end(),
                       [&bullet](const Engine::Ref<BulletBase>& b) { return b.Target() == &bullet; });
}

// ---- damage --------------------------------------------------------------------------------------

float EnemyPart::Damage(BulletBase& bullet, float damage, IEnemyPart*& newSubPart) {
    // Cleared first so the caller sees null unless this hit cuts off a piece.
    newSubPart = nullptr;
    const float before = hp;
    hp = before - damage;
    float ratio;
    // Returns the share of the remaining hit points this hit took: 10 damage at 40 hp gives 0.25,
    // while 50 damage leaves -10, tries a cut and gives 1. The division is only reached while hit
    // points remain, so for damage of zero or more, before is above zero.
    if (hp <= 0.0f) {
        newSubPart = Cut(bullet);
        ratio = 1.0f;
    } else {
        ratio = damage / before;
    }
    if (holdingCannon) holdingCannon->OnHolderDamaged();
    return ratio;
}

// Damage changes only this part; the enemy as a whole is hurt here, and a split-off piece no
// longer passes anything on.
void EnemyPart::PostDamage(float damage, DamageType damageType) {
    if (!splitted && owner) owner->Damage(damage, damageType, *this, shockMultiplier);
}

bool EnemyPart::OfOptionalEnemy() const { return owner && owner->Optional(); }

void EnemyPart::OnContactEnter(const Engine::Contact& contact) {
    if (!contact.other) return;
    Engine::GameObject& other = contact.other->Owner();
    // Below failureVersion 8 even a severed piece kills the player by touch; from 8 on, only parts
    // that aren't split off do.
    if (owner && (owner->GetLevelSettings().failureVersion < 8 || !splitted)) {
        if (Player* player = Main::GetOwner<Player>(other)) {
            player->Die();
            owner->OnKillPlayer();
        }
    }
    // Parts of one enemy touch each other constantly, so those contacts make no sound and do no
    // damage.
    const bool ownEnemy = owner && Main::GetOwner<Enemy>(other) == owner;
    if (ownEnemy) return;
    if (Main* main = Main::Instance(); main && !contact.points.empty())
        main->PlayCollisionSound(contact.points[0].point, glm::length(contact.relativeVelocity), Mass(), soundMaterial);
    if (impactDamageFactor > 0.0f && hp > 0.0f) ApplyImpactDamage(contact);
}

void EnemyPart::ApplyImpactDamage(const Engine::Contact& contact) {
    Engine::GameObject& other = contact.other->Owner();
    // Stays 0 for anything that is neither an Unbreakable nor an enemy part, which treats it as
    // having been at rest before the contact.
    float previousOther2 = 0.0f;
    if (const Unbreakable* obstacle = Main::GetOwner<Unbreakable>(other))
        previousOther2 = Engine::Math::SqrMagnitude(obstacle->LastVelocity());
    else if (const EnemyPart* part = Main::GetOwner<EnemyPart>(other))
        previousOther2 = Engine::Math::SqrMagnitude(part->lastVelocity);

    // Articulation links count as bodies too: another enemy's limb is not immovable ground.
    const Engine::PhysicsBody* otherBody = contact.otherBody ? static_cast<const Engine::PhysicsBody*>(contact.otherBody.Get())
                                                             : contact.otherArticulatedBody.Get();
    // Twice the change in this part's kinetic energy since the last fixed update, negative when it
    // slowed. A 2 kg part going from 5 to 1 m/s gives 2 * (1 - 25) = -48, so 24 J were lost.
    // Against another body, that body's change is added before halving.
    const float e = Mass() * (Engine::Math::SqrMagnitude(Velocity()) - Engine::Math::SqrMagnitude(lastVelocity));
    float lost;
    if (otherBody)
        lost = -0.5f * (e + otherBody->Mass() * (Engine::Math::SqrMagnitude(otherBody->Velocity()) - previousOther2));
    else
        lost = -0.5f * e;
    // A collision that added energy counts as no damage.
    const float damage = std::max(0.0f, impactDamageFactor * lost);
    if (!(damage > 0.0f)) return;

    // Relative velocity is the other side's minus this part's: a limb landing on its end sees it
    // along its own up axis, which never cuts.
    const Engine::Vector3 v = contact.relativeVelocity;
    const Engine::Vector3 d = Engine::Math::Normalize(v);
    const Engine::Vector3 u = BodyTransform().Up();
    // The factor is 0 for a relative velocity along the up axis, 1 across it and nearly 2 against
    // it. With initialHp 100 and a threshold of 0.5, 30 damage across the limb stays below the
    // required 50, but at a dot product of -0.8 it counts as 54 and cuts.
    if (damage * (1.0f - glm::dot(d, u)) >= impactCutTreshold * initialHp) {
        // This is the part of the up axis perpendicular to the velocity, so the cutting plane
        // contains the hit direction and crosses the limb as squarely as that allows.
        const Engine::Vector3 n = Engine::Math::Normalize(glm::cross(v, glm::cross(u, v)));
        // Straight against the axis leaves no plane direction: the hit still hurts but cuts nothing.
        if (n != Engine::Vector3(0.0f)) {
            const Engine::Vector3 c = WorldCenterOfMass();
            const Engine::Vector3 point = contact.points.empty() ? c : contact.points[0].point;
            // The more hit points remain, the nearer the cut lies to the contact point; at none
            // left it goes through the centre of mass. With 80 of 100 hp and 30 damage, depth is
            // 0.5, halfway between them.
            const float depth = initialHp > 0.0f ? std::clamp((hp - damage) / initialHp, 0.0f, 1.0f) : 0.0f;
            const Engine::Vector3 q = c + (point - c) * depth;
            const Parvo::Plane plane(n, -glm::dot(n, q));
            bool mainInFront = false;
            if (EnemyPart* piece = TryCut(plane, impactSeparatingForce, mainInFront))
                MoveRegisteredBulletsInBack(*this, *piece, plane, mainInFront);
        }
    }
    // Subtracted only now because depth above already allows for this damage; doing it earlier
    // would count it twice.
    hp -= damage;
    if (owner) owner->Damage(damage, DamageType::Impact, *this, shockMultiplier);
    if (hp <= 0.0f) CutByImpaled();
}
