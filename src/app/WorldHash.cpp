/*
 * Walks the scenes, their roots and the physics bodies below them, and feeds each body's pose and
 * velocities into one running 64-bit hash. The hash depends on order, so rearranging the Add calls
 * or the walk changes the result for an unchanged world. A world without bodies yields the hash's
 * start value.
 */
#include "app/WorldHash.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsBody.h"

namespace {

// FNV-1a over the rounded values.
class Hasher {
public:
    void Add(float value) {
        // 1.23456 becomes 12346. Infinities and NaN share one marker value, because llround gives
        // no dependable result for them.
        const long long rounded = std::isfinite(value) ? std::llround(static_cast<double>(value) * 1e4) : 0x7ff0000000000000ll;
        for (int i = 0; i < 8; ++i) {
            // Shifting takes the lowest byte first, whatever the machine's byte order.
            hash ^= static_cast<std::uint64_t>(rounded >> (8 * i)) & 0xffu;
            hash *= 0x100000001b3ull;
        }
    }
    void Add(const Engine::Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    std::uint64_t Value() const { return hash; }

private:
    std::uint64_t hash = 0xcbf29ce484222325ull;
};

}  // namespace

std::uint64_t WorldHash::Compute() {
    Hasher hasher;
    std::vector<Engine::PhysicsBody*> bodies;
    for (std::size_t s = 0; s < Engine::World::SceneCount(); ++s) {
        Engine::Scene& scene = Engine::World::GetSceneAt(s);
        for (std::size_t r = 0; r < scene.RootCount(); ++r) {
            scene.GetRoot(r)->GetComponentsInChildren(bodies);
            for (Engine::PhysicsBody* body : bodies) {
                const Engine::Transform& t = body->GetTransform();
                const Engine::Quaternion q = t.Rotation();
                hasher.Add(t.Position());
                hasher.Add(q.x);
                hasher.Add(q.y);
                hasher.Add(q.z);
                hasher.Add(q.w);
                hasher.Add(body->Velocity());
                hasher.Add(body->AngularVelocity());
            }
        }
    }
    return hasher.Value();
}

// Zero padding keeps the width fixed: 0x1f would print as 000000000000001f.
std::string WorldHash::ComputeText() { return fmt::format("{:016x}", Compute()); }
