// Cutting a part in two: the half on the pivot's side stays on the enemy, a copy of the part's
// subtree takes the other half with everything attached beyond the plane, both get fresh meshes
// and hulls, and they are pushed apart. Runs whole inside the physics step that caused it.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/ArticulatedBody.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/Rigidbody.h"
#include "game/BulletBase.h"
#include "game/Cannon.h"
#include "game/Enemy.h"
#include "game/EnemyAttachment.h"
#include "game/EnemyPart.h"
#include "parvo/mesh/Face.h"
#include "parvo/mesh/HalfEdge.h"
#include "parvo/mesh/Model.h"

namespace {

// Enclosed volume of a closed model in its own space (divergence theorem over face fans).
float ModelVolume(const Parvo::Model& model) {
    double sum = 0.0;
    for (const Parvo::Face* face : model.Faces()) {
        const Parvo::HalfEdge* first = face->FirstEdge();
        if (!first) continue;
        const Engine::Vector3 p0 = first->BeginPosition();
        for (const Parvo::HalfEdge* e = first->Next(); e->Next() != first; e = e->Next())
            sum += glm::dot(p0, glm::cross(e->BeginPosition(), e->EndPosition()));
    }
    return static_cast<float>(sum / 6.0);
}

Parvo::Plane ToPlane(const BulletBase::Plane& plane) { return {plane.normal, plane.distance}; }

// A copied subtree starts at rest: each copied body takes the motion of the body it was copied from.
void CopyVelocities(const Engine::GameObject& source, Engine::GameObject& copy) {
    const std::size_t count = std::min(source.ChildCount(), copy.ChildCount());
    for (std::size_t i = 0; i < count; ++i) {
        const Engine::GameObject& s = *source.GetChild(i);
        Engine::GameObject& c = *copy.GetChild(i);
        const auto* from = s.GetComponent<Engine::PhysicsBody>();
        auto* to = c.GetComponent<Engine::PhysicsBody>();
        if (from && to) {
            to->SetVelocity(from->Velocity());
            to->SetAngularVelocity(from->AngularVelocity());
        }
        CopyVelocities(s, c);
    }
}

}  // namespace

Engine::GameObject& EnemyPart::EnemyRoot() const {
    if (owner) return owner->Owner();
    Engine::GameObject* parent = Owner().Parent();
    return parent ? *parent : Owner();
}

Engine::Vector3 EnemyPart::CutReferencePoint() const {
    if (body) return body->IsRoot() ? body->WorldCenterOfMass() : GetAnchorPosition();
    if (rBody) return joint ? GetAnchorPosition() : rBody->WorldCenterOfMass();
    return Engine::Vector3(0.0f);
}

EnemyPart* EnemyPart::Cut(BulletBase& bullet) {
    const Parvo::Plane plane = ToPlane(bullet.GetPlane());
    bool mainInFront = false;
    EnemyPart* piece = TryCut(plane, bullet.SeparatingForce(), mainInFront);
    if (piece) {
        RegisterHitBullet(bullet);
        MoveRegisteredBulletsInBack(*this, *piece, plane, mainInFront);
    }
    return piece;
}

void EnemyPart::CutByImpaled() {
    const std::vector<Engine::Ref<BulletBase>> snapshot = hitBullets;
    for (const Engine::Ref<BulletBase>& ref : snapshot) {
        BulletBase* blade = ref.Get();
        if (!blade || !blade->Alive() || !blade->Impaled()) continue;
        Cut(*blade);
        blade->Kill();
    }
}

EnemyPart* EnemyPart::TryCut(const Parvo::Plane& worldPlane, float separatingForce, bool& mainInFront) {
    mainInFront = false;
    if (!model) return nullptr;

    // The plane in the mesh holder's space.
    const Engine::Transform& meshTransform = MeshTransform();
    const glm::mat3 localToWorld(meshTransform.LocalToWorldMatrix());
    const Engine::Vector3 localNormal = Engine::Math::Normalize(glm::transpose(localToWorld) * worldPlane.normal);
    const Engine::Vector3 worldPoint = -worldPlane.distance * worldPlane.normal;
    const Engine::Vector3 localPoint = meshTransform.InverseTransformPoint(worldPoint);
    const Parvo::Plane localPlane(localNormal, -glm::dot(localNormal, localPoint));

    auto front = std::make_shared<Parvo::Model>(Owner().Name() + "_f");
    auto back = std::make_shared<Parvo::Model>(Owner().Name() + "_b");
    try {
        model->Cut(*front, *back, localPlane, 0.0f, 0, cutFaceUv, 0.0f);
    } catch (const Parvo::ModelError& error) {
        Engine::Log::Error("EnemyPart " + Owner().Name() + ": cut failed: " + error.what());
        return nullptr;
    }
    if (front->FaceCount() == 0 || back->FaceCount() == 0) return nullptr;

    mainInFront = worldPlane.GetDistanceToPoint(CutReferencePoint()) > 0.0f;
    std::shared_ptr<Parvo::Model> kept = mainInFront ? front : back;
    std::shared_ptr<Parvo::Model> other = mainInFront ? back : front;
    const Engine::Vector3 separation = mainInFront ? worldPlane.normal : -worldPlane.normal;

    // Split by the halves' volumes: a face count would move the centre of mass on oblique cuts.
    const float mass = Mass();
    const float keptVolume = std::abs(ModelVolume(*kept)), otherVolume = std::abs(ModelVolume(*other));
    const float k = keptVolume + otherVolume > 0.0f ? keptVolume / (keptVolume + otherVolume) : 0.5f;
    // A plane that only shaves a corner or lies along a face leaves a half with faces but next to no
    // volume: it would get no mass (or a fraction of a milligram) and throw the joint solver. Such a
    // plane does not cut; the blade's damage still applies.
    if (std::min(k, 1.0f - k) < MinCutVolumeShare) return nullptr;
    // Pushes already given this step (the separation of an earlier cut, a blade's push) move the
    // whole part: once its mass is split they would throw the kept half alone, and a kept sliver
    // of a few grams flew off its joint at over 100 m/s.
    std::vector<Engine::PhysicsBody*> subtreeBodies;
    Owner().GetComponentsInChildren(subtreeBodies);
    for (Engine::PhysicsBody* subtreeBody : subtreeBodies) subtreeBody->ApplyAddedImpulses();
    const Engine::Vector3 velocity = Velocity(), angularVelocity = AngularVelocity();
    const Engine::Vector3 centre = WorldCenterOfMass();
    SetDynamic();

    // The piece: a copy of the whole subtree under the enemy's root, at the same world pose.
    Engine::GameObject* copy = Engine::Instantiate(Owner(), &EnemyRoot(), true);
    EnemyPart* piece = copy->GetComponent<EnemyPart>();
    CopyVelocities(Owner(), *copy);
    piece->ManualStartForCutRoot(*this, other, owner, mass * (1.0f - k));
    ++cutCount;
    piece->cutCount = cutCount;

    RemoveCutBodies(*this, worldPlane, owner, mainInFront);
    RemoveCutBodies(*piece, worldPlane, owner, !mainInFront);

    model = kept;
    currentSurfaceArea = SurfaceMeasure();
    ApplyMesh();
    SetMass(mass * k);

    // Both halves move as the material they were: the part's motion at their new centres.
    piece->SetVelocity(velocity + glm::cross(angularVelocity, piece->WorldCenterOfMass() - centre));
    piece->SetAngularVelocity(angularVelocity);
    SetVelocity(velocity + glm::cross(angularVelocity, WorldCenterOfMass() - centre));

    // Pushed apart at the plane's point nearest the part's centre, so that the push does not spin
    // the halves by the part's distance from the world origin.
    // The impulse is the blade's separating force for an even split of the whole part and shrinks
    // with the lighter half and with what earlier cuts took off the part, so that no halves part
    // faster than the halves of the intact part would: a full impulse on a sliver of a few grams,
    // or on a piece cut again, threw it at hundreds of m/s.
    const Engine::Vector3 pushPoint = centre - worldPlane.GetDistanceToPoint(centre) * worldPlane.normal;
    const float massShare = startMass > 0.0f ? std::min(1.0f, mass / startMass) : 1.0f;
    const float impulse = separatingForce * std::min(1.0f, 4.0f * k * (1.0f - k)) * massShare;
    AddForceAtPosition(separation * impulse, pushPoint, Engine::ForceMode::Impulse);
    piece->AddForceAtPosition(-separation * impulse, pushPoint, Engine::ForceMode::Impulse);
    if (holdingCannon) holdingCannon->OnHolderDestroyed();
    return piece;
}

void EnemyPart::ManualStartForCutRoot(EnemyPart& cutRoot, std::shared_ptr<Parvo::Model> cutRootModel, Enemy* enemy,
                                      float cutRootMass) {
    owner = enemy;
    startMass = cutRoot.startMass;
    model = std::move(cutRootModel);
    splitted = true;
    if (joint) Engine::Destroy(joint.Get());
    ApplyMesh();
    SetMaxAngularVelocity(MaxAngularVelocity);
    SetMass(cutRootMass);
    currentSurfaceArea = SurfaceMeasure();
    const std::size_t count = std::min(cutRoot.Owner().ChildCount(), Owner().ChildCount());
    for (std::size_t i = 0; i < count; ++i)
        ManualStartRecursiveForCut(*cutRoot.Owner().GetChild(i), *Owner().GetChild(i));
}

void EnemyPart::ManualStartRecursiveForCut(Engine::GameObject& src, Engine::GameObject& dst) {
    if (auto* source = src.GetComponent<EnemyPart>())
        if (auto* target = dst.GetComponent<EnemyPart>()) {
            target->ManualStartForCutSub(source->model, owner);
            target->startMass = source->startMass;
        }
    SetDeathMaterial();
    const std::size_t count = std::min(src.ChildCount(), dst.ChildCount());
    for (std::size_t i = 0; i < count; ++i) ManualStartRecursiveForCut(*src.GetChild(i), *dst.GetChild(i));
}

void EnemyPart::ManualStartForCutSub(std::shared_ptr<Parvo::Model> subModel, Enemy* enemy) {
    SetMaxAngularVelocity(MaxAngularVelocity);
    owner = enemy;
    model = std::move(subModel);
    hp = initialHp;
    splitted = true;
    UpdateCollider();
    SetDeathMaterial();
}

void EnemyPart::RemoveCutBodies(EnemyPart& part, const Parvo::Plane& worldPlane, Enemy* owner, bool removeBack) {
    RemoveChildrenIfCut(part.Owner(), worldPlane, owner, removeBack, true, part.EnemyRoot());
}

void EnemyPart::RemoveChildrenIfCut(Engine::GameObject& node, const Parvo::Plane& plane, Enemy* owner,
                                    bool removeBack, bool nearestPartWasCut, Engine::GameObject& enemyRoot) {
    const std::size_t count = node.ChildCount();
    std::size_t index = 0;
    for (std::size_t n = 0; n < count && index < node.ChildCount(); ++n)
        if (!RemoveIfCut(*node.GetChild(index), plane, owner, removeBack, nearestPartWasCut, enemyRoot)) ++index;
}

bool EnemyPart::RemoveIfCut(Engine::GameObject& node, const Parvo::Plane& plane, Enemy* owner, bool removeBack,
                            bool nearestPartWasCut, Engine::GameObject& enemyRoot) {
    const auto onRemovedSide = [&](const Engine::Vector3& p) { return (plane.GetDistanceToPoint(p) > 0.0f) != removeBack; };
    bool remove = false;
    if (EnemyPart* part = node.GetComponent<EnemyPart>()) {
        // A part goes by its pivot and takes everything below it along.
        if (!part->HasPivot() || !onRemovedSide(part->GetAnchorPosition())) return false;
        if (owner) owner->OnDestroyPart(*part);
        remove = true;
    } else if (node.GetComponent<EnemyAttachment>()) {
        remove = onRemovedSide(node.GetTransform().Position());
    } else if (nearestPartWasCut) {
        RemoveChildrenIfCut(node, plane, owner, removeBack, true, enemyRoot);
    }
    if (!remove) return false;
    node.SetName(node.Name() + "_destroyed");
    node.SetParent(&enemyRoot, true);
    Engine::Destroy(&node);
    return true;
}

void EnemyPart::MoveRegisteredBulletsInBack(EnemyPart& mainPart, EnemyPart& subPart, const Parvo::Plane& plane,
                                            bool mainInFront) {
    std::vector<BulletBase*> moving;
    for (const Engine::Ref<BulletBase>& ref : mainPart.hitBullets) {
        BulletBase* blade = ref.Get();
        if (!blade) continue;
        if (!blade->Impaled()) {
            subPart.RegisterHitBullet(*blade);
            continue;
        }
        const float side = plane.GetDistanceToPoint(blade->Position());
        if (mainInFront ? side < 0.0f : side > 0.0f) moving.push_back(blade);
    }
    for (BulletBase* blade : moving) {
        subPart.RegisterHitBullet(*blade);
        mainPart.UnregisterHitBullet(*blade);
    }
}
