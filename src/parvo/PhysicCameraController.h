#pragma once
// The game camera rides on a rigid body pulled toward a goal pose by two PID controllers, so
// every move is smooth and springy and the scene can push it aside. The body's solid collider
// bumps into obstacles (and is switched off while the controllers demand violent accelerations,
// so the camera passes through instead of jamming); a larger trigger sphere senses nearby
// geometry and pushes the goal away from it. The owner sets the goals, calls ManualFixedUpdate
// every physics step before the world is simulated, and ManualUpdate every frame.

#include <memory>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/ContactListener.h"
#include "parvo/PidController3.h"
#include "parvo/PidControllerRotation.h"
#include "parvo/PidSettings.h"

namespace Engine {
class Camera;
class Collider;
class Rigidbody;
class SphereCollider;
class Transform;
}  // namespace Engine

namespace Parvo {

class PhysicCameraController final : public Engine::Component, public Engine::ContactListener {
public:
    using Vector3 = Engine::Vector3;
    using Quaternion = Engine::Quaternion;

    // Designer settings.
    Engine::Ref<Engine::Rigidbody> rigidbody;  // the camera body
    std::shared_ptr<PidSettings> positionPid = std::make_shared<PidSettings>(1.0f, 0.1f, 0.05f);
    std::shared_ptr<PidSettings> rotationPid = std::make_shared<PidSettings>(1.0f, 0.1f, 0.05f);
    Engine::Ref<Engine::Camera> camera;                 // field of view and aspect for fitting
    Engine::Ref<Engine::Transform> controlTransform;    // follows the body; none: the camera's own
    Vector3 upVectorHint{0.0f, 1.0f, 0.0f};             // up of the rotation goals fitting makes
    Engine::Ref<Engine::Collider> collider;             // solid, switched by acceleration
    Engine::Ref<Engine::SphereCollider> proximityCollider;  // trigger sensing nearby geometry
    float colliderDisableThreshold = 500.0f;  // acceleration (units/s²) above which the collider goes off
    float colliderEnableThreshold = 250.0f;   // acceleration below which it comes back
    float contactNormalDecay = 1.0f;          // 1/s
    float proximityNormalDecay = 1.0f;        // 1/s
    float proximityAvoidance = 0.0f;          // strength of the push away from nearby geometry

    template <class Archive> void Fields(Archive& ar) {
        ar("rigidbody", rigidbody);
        ar("positionPid", *positionPid);
        ar("rotationPid", *rotationPid);
        ar("camera", camera);
        ar("controlTransform", controlTransform);
        ar("upVectorHint", upVectorHint);
        ar("collider", collider);
        ar("proximityCollider", proximityCollider);
        ar("colliderDisableThreshold", colliderDisableThreshold);
        ar("colliderEnableThreshold", colliderEnableThreshold);
        ar("contactNormalDecay", contactNormalDecay);
        ar("proximityNormalDecay", proximityNormalDecay);
        ar("proximityAvoidance", proximityAvoidance);
    }

    void ManualStart();
    void SetGoals(const Vector3& position, const Quaternion& rotation);

    // Goals that frame `points` by moving the camera, looking along `forward`; margins are
    // fractions of the screen kept free on each side.
    void FitByMove(const Vector3& forward, float topMargin, float bottomMargin, float leftMargin, float rightMargin,
                   std::span<const Vector3> points);
    void FitByMoveCalcOnly(Vector3& positionGoalOut, Quaternion& rotationGoalOut, const Vector3& forward,
                           float topMargin, float bottomMargin, float leftMargin, float rightMargin,
                           std::span<const Vector3> points) const;
    static void FitByMove(Vector3& positionGoalOut, Quaternion& rotationGoalOut, const Engine::Camera& camera,
                          const Vector3& upVectorHint, const Vector3& forward, float topMargin, float bottomMargin,
                          float leftMargin, float rightMargin, std::span<const Vector3> points);

    void SetUpVectorHint(const Vector3& value) { upVectorHint = value; }
    // Each given record replaces its controller's gains; the controller state stays.
    void OverridePidSettings(std::shared_ptr<const PidSettings> position, std::shared_ptr<const PidSettings> rotation);
    void ResetPidSettings();
    void SetProximityAvoidance(float radius, float avoidance);
    void SetColliderSwitchingThreshold(float disableThreshold, float enableThreshold);

    // Jumps to the goals: no velocity, fresh controllers, the follower at the goals as well.
    void Converge();
    void ManualFixedUpdate(float deltaTime);
    // The follower takes the body's pose.
    void ManualUpdate();

    bool Colliding() const { return colliding; }
    bool NearCollision() const { return nearCollision; }
    const Vector3& PositionGoal() const { return positionGoal; }
    const Quaternion& RotationGoal() const { return rotationGoal; }
    const Vector3& ContactNormal() const { return contactNormal; }
    const Vector3& ProximityNormal() const { return proximityNormal; }
    const PidController3* PositionController() const { return positionController.get(); }
    const PidControllerRotation* RotationController() const { return rotationController.get(); }

    void OnContactEnter(const Engine::Contact& contact) override { OnContact(contact); }
    void OnContactStay(const Engine::Contact& contact) override { OnContact(contact); }
    void OnTriggerEnter(Engine::Collider& other) override { OnProximity(other); }
    void OnTriggerStay(Engine::Collider& other) override { OnProximity(other); }

private:
    void OnContact(const Engine::Contact& contact);
    void OnProximity(Engine::Collider& other);
    void SwitchCollider(float acceleration);
    Engine::Transform* Follower() const;

    // Run-time state.
    bool colliding = false;
    bool nearCollision = false;
    Vector3 positionGoal{0.0f};
    Quaternion rotationGoal = Engine::Math::Identity();
    std::unique_ptr<PidController3> positionController;
    std::unique_ptr<PidControllerRotation> rotationController;
    Vector3 contactNormal{0.0f};
    Vector3 proximityNormal{0.0f};
};

}  // namespace Parvo
