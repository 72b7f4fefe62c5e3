#pragma once
// One physically simulated, cuttable body part of an enemy: a generated capsule or torus held in
// a half-edge model, shown by its mesh holder and collided by the convex hull of the same mesh,
// one body (an articulation link or a jointed rigid body), hit points, and the blades that have
// struck it. A blade that takes its last hit points, or a hard oblique impact, cuts it in two:
// the half on the pivot's side stays, a copy of the part's subtree takes the other half.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/ForceMode.h"
#include "game/IEnemyPart.h"
#include "game/SoundMaterial.h"
#include "parvo/mesh/Plane.h"

namespace Engine {
class ArticulatedBody;
class GameObject;
class Joint;
class Material;
class Mesh;
class MeshCollider;
class MeshFilter;
class Rigidbody;
}  // namespace Engine

namespace Parvo {
class Model;
}

class Cannon;
class Enemy;

class EnemyPart final : public Engine::Component, public IEnemyPart, public Engine::ContactListener {
public:
    static constexpr float MaxAngularVelocity = 62.831856f;  // 20π rad/s
    // Speeds above which the per-step guard stops a body (a solver blow-up, not motion).
    static constexpr float VelocityGuard = 100.0f;        // m/s
    // Just under the angular clamp: a body held at the clamp for a whole step is spinning out.
    static constexpr float AngularVelocityGuard = MaxAngularVelocity * 0.999f;  // rad/s
    // The smallest share of a part's volume a cut may leave on either side.
    static constexpr float MinCutVolumeShare = 1e-5f;

    // Designer settings.
    int horizontalDivision = 3;         // 0: the mesh holder's mesh; else divisions around the axis
    int roundingDivision = 1;           // divisions of each rounded end (a torus's tube divisions)
    float roundingHeightRatio = 0.2f;   // height of each rounded end of the unit capsule
    float initialHp = 1.0f;             // before the level's hpMultiplier
    float velocitySmoothing = 1.0f;     // 1/s, rate of SmoothedVelocity
    float shockMultiplier = 1.0f;       // scales the damage passed to the owner as shock
    float impactDamageFactor = 0.0f;    // damage per joule of lost kinetic energy; 0: none
    float damageRecovery = 0.0f;        // hit points regained per second, up to initialHp
    float impactCutTreshold = 0.1f;     // fraction of initialHp an oblique impact must reach to cut
    float impactSeparatingForce = 1.0f; // N·s, separating impulse of an impact cut
    Engine::Vector2 uRange{0.0f, 1.0f};
    Engine::Vector2 vRange{0.05f, 0.95f};
    Engine::Vector2 cutFaceUv{0.5f, 1.0f};  // texture coordinate of every cap vertex
    bool smoothMesh = false;             // false: edges sharpened
    float torusRadiusRatio = 0.0f;       // > 0: a torus with this tube-to-ring radius ratio
    SoundMaterial soundMaterial = SoundMaterial::Wood;
    std::shared_ptr<Engine::Material> deathMaterialOverride;  // none: the owner's death material
    Engine::Ref<Engine::ArticulatedBody> body;  // when the part is an articulation link
    Engine::Ref<Engine::Rigidbody> rBody;       // when it is not
    Engine::Ref<Engine::Joint> joint;           // of rBody to its parent; its anchor is the pivot
    Engine::Ref<Engine::MeshCollider> collider;  // a part without one gets no mesh
    Engine::Ref<Engine::MeshFilter> meshFilter;
    Engine::Ref<Cannon> holdingCannon;

    template <class Archive> void Fields(Archive& ar) {
        ar("horizontalDivision", horizontalDivision);
        ar("roundingDivision", roundingDivision);
        ar("roundingHeightRatio", roundingHeightRatio);
        ar("initialHp", initialHp);
        ar("velocitySmoothing", velocitySmoothing);
        ar("shockMultiplier", shockMultiplier);
        ar("impactDamageFactor", impactDamageFactor);
        ar("damageRecovery", damageRecovery);
        ar("impactCutTreshold", impactCutTreshold);
        ar("impactSeparatingForce", impactSeparatingForce);
        ar("uRange", uRange);
        ar("vRange", vRange);
        ar("cutFaceUv", cutFaceUv);
        ar("smoothMesh", smoothMesh);
        ar("torusRadiusRatio", torusRadiusRatio);
        ar("soundMaterial", soundMaterial);
        ar("deathMaterialOverride", deathMaterialOverride);
        ar("body", body);
        ar("rBody", rBody);
        ar("joint", joint);
        ar("collider", collider);
        ar("meshFilter", meshFilter);
        ar("holdingCannon", holdingCannon);
    }

    EnemyPart();
    ~EnemyPart() override;

    // Life cycle and bookkeeping.
    void ManualStart(Enemy* owner);
    // ManualStart on the part of root's object, then on every descendant, depth first in child order.
    static void ManualStartRecursive(Engine::GameObject& root, Enemy* owner);
    static float SumSurfaceAreaRecursive(const Engine::GameObject& node);
    void ManualFixedUpdate(float deltaTime);
    void ManualUpdate(float) {}
    // The death material on this part and on every part below it.
    void OnDie();
    void SetDeathMaterial();

    // Physics access: writes go to every body the part has; reads take the articulated body first.
    void AddForce(const Engine::Vector3& force, Engine::ForceMode mode = Engine::ForceMode::Force);
    void AddTorque(const Engine::Vector3& torque, Engine::ForceMode mode = Engine::ForceMode::Force);
    void AddForceAtPosition(const Engine::Vector3& force, const Engine::Vector3& position,
                            Engine::ForceMode mode) override;
    void SetVelocity(const Engine::Vector3& velocity);
    void SetAngularVelocity(const Engine::Vector3& angularVelocity);
    void SetMass(float mass);
    void SetMaxAngularVelocity(float maxAngularVelocity);
    void SetDynamic();
    Engine::Vector3 Velocity() const override;
    Engine::Vector3 AngularVelocity() const;
    Engine::Vector3 WorldCenterOfMass() const;
    Engine::Transform& BodyTransform() const override;
    float Mass() const override;
    Engine::Quaternion Rotation() const;
    // What a controller tuned for the whole part must scale its force or torque by once cuts have
    // made the part lighter: the smaller of its mass and its smallest principal moment of inertia,
    // each over its value at start (1 before any cut). Fixed gains on a smaller inertia overshoot
    // every step (the derivative limit is 2·I/dt), and a full walking force on a sliver tears it
    // from its joint.
    float ControlScale() const;

    // Geometry queries.
    Engine::Vector3 GetAnchorPosition() const;
    bool HasPivot() const;
    float GetBoundingRadius() const;
    float CalcFarestDistance(const Engine::Vector3& from) const;

    // Blade bookkeeping.
    void RegisterHitBullet(BulletBase& bullet) override;
    void UnregisterHitBullet(BulletBase& bullet);
    bool IsBulletRegistered(const BulletBase& bullet) const override;

    // Damage.
    float Damage(BulletBase& bullet, float damage, IEnemyPart*& newSubPart) override;
    void PostDamage(float damage, DamageType damageType) override;
    bool OfOptionalEnemy() const override;
    void OnContactEnter(const Engine::Contact& contact) override;
    void ApplyImpactDamage(const Engine::Contact& contact);

    // Cutting.
    EnemyPart* Cut(BulletBase& bullet);
    void CutByImpaled() override;
    EnemyPart* TryCut(const Parvo::Plane& worldPlane, float separatingForce, bool& mainInFront);
    static void MoveRegisteredBulletsInBack(EnemyPart& mainPart, EnemyPart& subPart, const Parvo::Plane& plane,
                                            bool mainInFront);
    static void RemoveCutBodies(EnemyPart& part, const Parvo::Plane& worldPlane, Enemy* owner, bool removeBack);
    void ManualStartForCutRoot(EnemyPart& cutRoot, std::shared_ptr<Parvo::Model> cutRootModel, Enemy* owner,
                               float cutRootMass);
    void ManualStartForCutSub(std::shared_ptr<Parvo::Model> model, Enemy* owner);
    void ManualStartRecursiveForCut(Engine::GameObject& src, Engine::GameObject& dst);

    // Run-time state, read by the owner, the level and tools.
    // The enemy the part belongs to (Component::Owner() stays the part's object).
    Enemy* OwnerEnemy() const { return owner; }
    const std::shared_ptr<Parvo::Model>& Model() const { return model; }
    const std::shared_ptr<Engine::Mesh>& DynamicMesh() const { return dynamicMesh; }
    float Hp() const { return hp; }
    bool Alive() const { return hp > 0.0f; }
    int CutCount() const { return cutCount; }
    bool Splitted() const { return splitted; }
    float InitialSurfaceArea() const { return initialSurfaceArea; }
    float CurrentSurfaceArea() const { return currentSurfaceArea; }
    Engine::Vector3 SmoothedVelocity() const override { return smoothedVelocity; }
    const Engine::Vector3& LastVelocity() const { return lastVelocity; }
    const std::vector<Engine::Ref<BulletBase>>& HitBullets() const { return hitBullets; }

private:
    float LevelHpMultiplier() const;
    float SmallestMoment() const;
    // Surface area of the model times the determinant of the mesh holder's local-to-world matrix.
    float SurfaceMeasure() const;
    // The mesh holder's transform (the collider's, or the part's own, when it has none).
    Engine::Transform& MeshTransform() const;
    void ApplyMesh();
    void UpdateCollider();
    // The world point the cut's kept side is decided by (centre of mass of a free body, else the pivot).
    Engine::Vector3 CutReferencePoint() const;
    // Removes the node when it lies on the removed side; returns whether it did.
    static bool RemoveIfCut(Engine::GameObject& node, const Parvo::Plane& plane, Enemy* owner, bool removeBack,
                            bool nearestPartWasCut, Engine::GameObject& enemyRoot);
    static void RemoveChildrenIfCut(Engine::GameObject& node, const Parvo::Plane& plane, Enemy* owner, bool removeBack,
                                    bool nearestPartWasCut, Engine::GameObject& enemyRoot);
    Engine::GameObject& EnemyRoot() const;

    // Run-time state: a copied part starts with all of it at zero, false or empty.
    Enemy* owner = nullptr;
    std::shared_ptr<Parvo::Model> model;
    std::shared_ptr<Engine::Mesh> dynamicMesh;
    float hp = 0.0f;
    int cutCount = 0;
    Engine::Vector3 lastVelocity{0.0f};
    Engine::Vector3 smoothedVelocity{0.0f};
    bool splitted = false;
    float initialSurfaceArea = 0.0f;
    float currentSurfaceArea = 0.0f;
    float startMass = 0.0f;     // kg
    float startInertia = 0.0f;  // smallest principal moment at start (kg·m²)
    std::vector<Engine::Ref<BulletBase>> hitBullets;
};
