#pragma once
// An obstacle that blades cannot cut: they glance off it. It may move (its velocity feeds the
// impact damage of enemy parts it strikes), and a lethal one kills the player on contact.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/ContactListener.h"

namespace Engine {
class ArticulatedBody;
class Collider;
class Rigidbody;
}  // namespace Engine

class Unbreakable final : public Engine::Component, public Engine::ContactListener {
public:
    // Designer references.
    Engine::Ref<Engine::Rigidbody> body;                   // optional
    Engine::Ref<Engine::ArticulatedBody> articulationBody; // optional
    Engine::Ref<Engine::Collider> collider;
    bool lethal = false;

    template <class Archive> void Fields(Archive& ar) {
        ar("body", body);
        ar("articulationBody", articulationBody);
        ar("collider", collider);
        ar("lethal", lethal);
    }

    void ManualFixedUpdate(float deltaTime);
    const Engine::Vector3& LastVelocity() const { return lastVelocity; }

    void OnContactEnter(const Engine::Contact& contact) override;

private:
    Engine::Vector3 lastVelocity{0.0f};
};
