// What an enemy's figure needs before it can start: hips, usable part sizes and masses, joints
// that join something, mesh divisions the generators accept. The check replaces each unusable
// value with a safe one and says so; the game logs the lines at start, `starcut check` prints them.

#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/ArticulatedBody.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "game/Enemy.h"
#include "game/EnemyPart.h"

namespace {

constexpr float SmallestSize = 0.01f;  // m, for a part whose size is zero or unusable
constexpr float FallbackMass = 1.0f;   // kg

std::string Text(const Engine::Vector3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

// Negative sizes are taken as mirrored; zero or unusable ones become the smallest size.
float UsableSize(float value) {
    const float size = std::abs(value);
    return std::isfinite(size) && size >= SmallestSize ? size : SmallestSize;
}

Engine::Rigidbody* NearestBodyAbove(const EnemyPart& part, const Engine::GameObject& enemyRoot) {
    for (const Engine::GameObject* o = part.Owner().Parent(); o && o != enemyRoot.Parent(); o = o->Parent())
        if (auto* body = o->GetComponent<Engine::Rigidbody>()) return body;
    return nullptr;
}

}  // namespace

std::vector<std::string> Enemy::RepairParts() {
    std::vector<std::string> problems;
    if (!hips) problems.push_back("hips is missing; the enemy is skipped");
    std::vector<EnemyPart*> parts;
    Owner().GetComponentsInChildren(parts, true);
    for (EnemyPart* part : parts) {
        const std::string where = part->Owner().PathFrom(Owner());

        Engine::Transform& mesh = part->meshFilter   ? part->meshFilter->GetTransform()
                                  : part->collider ? part->collider->GetTransform()
                                                   : part->GetTransform();
        const Engine::Vector3 scale = mesh.LocalScale();
        const Engine::Vector3 usable(UsableSize(scale.x), UsableSize(scale.y), UsableSize(scale.z));
        if (usable != scale) {
            problems.push_back(mesh.Owner().PathFrom(Owner()) + ": scale " + Text(scale) +
                               " must be positive; using " + Text(usable));
            mesh.SetLocalScale(usable);
        }

        Engine::PhysicsBody* body = part->body ? static_cast<Engine::PhysicsBody*>(part->body.Get()) : part->rBody.Get();
        if (body && !(std::isfinite(body->Mass()) && body->Mass() > 0.0f)) {
            problems.push_back(fmt::format("{}: mass {} must be above 0; using {}", where, body->Mass(), FallbackMass));
            body->SetMass(FallbackMass);
        }

        if (part->joint && !part->joint->ConnectedBody()) {
            // A joint to nothing would pin the limb to a point in the world.
            if (Engine::Rigidbody* above = NearestBodyAbove(*part, Owner())) {
                problems.push_back(where + ": joint connects to no body; joined to " + above->Owner().PathFrom(Owner()));
                part->joint->SetConnectedBody(above);
            } else {
                problems.push_back(where + ": joint connects to no body and no body is above it; the joint is removed");
                Engine::Destroy(part->joint.Get());
                part->joint = nullptr;
            }
        }

        if (part->horizontalDivision != 0 && (part->horizontalDivision < 3 || part->roundingDivision < 1)) {
            const int around = std::max(part->horizontalDivision, 3), rounding = std::max(part->roundingDivision, 1);
            problems.push_back(fmt::format("{}: horizontalDivision {} and roundingDivision {} must be at least 3 and 1; "
                                           "using {} and {}",
                                           where, part->horizontalDivision, part->roundingDivision, around, rounding));
            part->horizontalDivision = around;
            part->roundingDivision = rounding;
        }
    }
    return problems;
}
