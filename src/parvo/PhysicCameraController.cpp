/*
 * Steers a rigidbody towards a goal pose with two PID controllers and copies the body's pose to
 * the camera or control transform. Goals come from SetGoals or from FitByMove, which computes a
 * position that frames a set of points. The fixed update turns the goals into accelerations, bent
 * by contact and proximity vectors that the callbacks gather between steps and that fade with each
 * step. ManualStart has to run first, since the fixed update does nothing without the controllers.
 */
#include "parvo/PhysicCameraController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"

namespace Parvo {

using Engine::Quaternion;
using Engine::Vector3;

namespace {

// Two full turns per second: fast enough that the rotation controller is never clamped.
constexpr float MaxAngularVelocity = 62.831856f;

// Factor left after one step: rate 5 at 0.02 s gives 0.9. The clamp stops a high rate from turning
// the vector round; rate 60 gives 0, not -0.2.
float Decay(float rate, float deltaTime) { return std::clamp(1.0f - rate * deltaTime, 0.0f, 1.0f); }

}  // namespace

// The control transform takes precedence over the camera's own; null when neither is set, which
// callers check.
Engine::Transform* PhysicCameraController::Follower() const {
    if (Engine::Transform* t = controlTransform.Get()) return t;
    if (Engine::Camera* c = camera.Get()) return &c->GetTransform();
    return nullptr;
}

void PhysicCameraController::ManualStart() {
    // The goals start at the present pose, so the controllers have no stale target before the
    // first SetGoals.
    const Engine::Transform* start = camera ? &camera->GetTransform() : &GetTransform();
    positionGoal = start->Position();
    rotationGoal = start->Rotation();
    positionController = std::make_unique<PidController3>(positionPid);
    rotationController = std::make_unique<PidControllerRotation>(rotationPid);
    if (Engine::Rigidbody* body = rigidbody.Get()) body->SetMaxAngularVelocity(MaxAngularVelocity);
}

void PhysicCameraController::SetGoals(const Vector3& position, const Quaternion& rotation) {
    positionGoal = position;
    rotationGoal = rotation;
}

void PhysicCameraController::FitByMove(const Vector3& forward, float topMargin, float bottomMargin, float leftMargin,
                                       float rightMargin, std::span<const Vector3> points) {
    FitByMoveCalcOnly(positionGoal, rotationGoal, forward, topMargin, bottomMargin, leftMargin, rightMargin, points);
}

void PhysicCameraController::FitByMoveCalcOnly(Vector3& positionGoalOut, Quaternion& rotationGoalOut,
                                               const Vector3& forward, float topMargin, float bottomMargin,
                                               float leftMargin, float rightMargin,
                                               std::span<const Vector3> points) const {
    // Without a camera both outputs keep their former values.
    if (const Engine::Camera* c = camera.Get()) {
        FitByMove(positionGoalOut, rotationGoalOut, *c, upVectorHint, forward, topMargin, bottomMargin, leftMargin,
                  rightMargin, points);
    } else {
        Engine::Log::Warning("PhysicCameraController.FitByMove: no camera on " + Owner().Name());
    }
}

void PhysicCameraController::FitByMove(Vector3& positionGoalOut, Quaternion& rotationGoalOut,
                                       const Engine::Camera& camera, const Vector3& upVectorHint,
                                       const Vector3& forward, float topMargin, float bottomMargin, float leftMargin,
                                       float rightMargin, std::span<const Vector3> points) {
    // The view frame looks along `forward` with the world's up, anchored at the camera.
    const Vector3 c = camera.GetTransform().Position();
    const Quaternion view = Engine::Math::LookRotation(forward, Vector3(0, 1, 0));
    const Quaternion toView = glm::conjugate(view);
    // Half the view height at depth 1, and below it half the width: a point is inside the frustum
    // when |y| ≤ a × z and |x| ≤ A × z.
    const float a = std::tan(camera.FieldOfView() * Engine::Math::Deg2Rad * 0.5f);
    const float A = a * camera.WidthOverHeight();

    // The points nearest to leaving the frustum on each side (ties keep the earlier point).
    Vector3 right(0.0f), left(0.0f), bottom(0.0f), top(0.0f);
    float rightKey = -std::numeric_limits<float>::infinity();
    float leftKey = std::numeric_limits<float>::infinity();
    float bottomKey = std::numeric_limits<float>::infinity();
    float topKey = -std::numeric_limits<float>::infinity();
    for (const Vector3& point : points) {
        const Vector3 v = toView * (point - c);
        // The key is the signed distance past the right edge at the point's own depth, so a near
        // point can outrank one lying further to the right. The other three sides work alike.
        if (v.x - A * v.z > rightKey) rightKey = v.x - A * v.z, right = v;
        if (v.x + A * v.z < leftKey) leftKey = v.x + A * v.z, left = v;
        if (v.y + a * v.z < bottomKey) bottomKey = v.y + a * v.z, bottom = v;
        if (v.y - a * v.z > topKey) topKey = v.y - a * v.z, top = v;
    }

    // Frame slopes with the margins taken off, then the offset that puts each pair of extremes
    // on its pair of slopes. Equal slopes (margins adding up to the whole screen) constrain nothing.
    const float l = (2.0f * leftMargin - 1.0f) * A;
    // Margins are fractions of the screen: 0.1 on the right gives slope 0.8 × A, and 0 gives the
    // full edge.
    const float r = (1.0f - 2.0f * rightMargin) * A;
    const float b = (2.0f * bottomMargin - 1.0f) * a;
    const float t = (1.0f - 2.0f * topMargin) * a;
    float X = 0.0f, Y = 0.0f;
    float Zh = std::numeric_limits<float>::infinity(), Zv = std::numeric_limits<float>::infinity();
    if (l != r) {
        // Moving the camera by X and Z puts the right extreme on its slope when right.x - X = r ×
        // (right.z - Z), that is onRight = X - r × Z. The left side gives onLeft = X - l × Z, and
        // the next two lines solve the pair. With A = 1, no margins and points at x = ±2, z = 4,
        // onRight is -2 and onLeft 2, so Z = 2 and X = 0: the camera advances until both points
        // touch the edges.
        const float onRight = right.x - r * right.z, onLeft = left.x - l * left.z;
        Zh = (onRight - onLeft) / (l - r);
        X = (l * onRight - r * onLeft) / (l - r);
    }
    if (b != t) {
        const float onTop = top.y - t * top.z, onBottom = bottom.y - b * bottom.z;
        Zv = (onTop - onBottom) / (b - t);
        Y = (b * onTop - t * onBottom) / (b - t);
    }
    // The smaller value lies further back, so both directions fit: with -3 and -5 the camera takes
    // -5 and the other direction gains slack. An unconstrained direction is infinite and loses; if
    // both are, the depth stays unchanged.
    float Z = std::min(Zv, Zh);
    if (points.empty() || std::isinf(Z)) Z = 0.0f;
    if (points.empty()) X = Y = 0.0f;

    positionGoalOut = c + view * Vector3(X, Y, Z);
    rotationGoalOut = Engine::Math::LookRotation(forward, upVectorHint);
}

void PhysicCameraController::OverridePidSettings(std::shared_ptr<const PidSettings> position,
                                                 std::shared_ptr<const PidSettings> rotation) {
    // A null argument leaves that controller's gains alone, so either one can be overridden by
    // itself.
    if (position && positionController) positionController->SetSettings(std::move(position));
    if (rotation && rotationController) rotationController->SetSettings(std::move(rotation));
}

void PhysicCameraController::ResetPidSettings() {
    if (positionController) positionController->SetSettings(positionPid);
    if (rotationController) rotationController->SetSettings(rotationPid);
}

void PhysicCameraController::SetProximityAvoidance(float radius, float avoidance) {
    if (Engine::SphereCollider* sphere = proximityCollider.Get()) sphere->SetRadius(radius);
    proximityAvoidance = avoidance;
}

void PhysicCameraController::SetColliderSwitchingThreshold(float disableThreshold, float enableThreshold) {
    colliderDisableThreshold = disableThreshold;
    colliderEnableThreshold = enableThreshold;
}

// Jumps to the goals at once. Velocities and controller states are cleared, since what remained of
// them would carry the body off the goal again, and the follower is written here so that it need
// not wait for the next ManualUpdate.
void PhysicCameraController::Converge() {
    if (Engine::Rigidbody* body = rigidbody.Get()) {
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
        body->SetPosition(positionGoal);
        body->SetRotation(rotationGoal);
    }
    if (positionController) positionController->Reset();
    if (rotationController) rotationController->Reset();
    if (Engine::Transform* follower = Follower()) follower->SetPositionAndRotation(positionGoal, rotationGoal);
}

void PhysicCameraController::ManualFixedUpdate(float deltaTime) {
    Engine::Rigidbody* body = rigidbody.Get();
    if (!body || !positionController || !rotationController) return;

    // Drop the part of the goal offset that points into the last contact.
    const Vector3 p = body->Position();
    const Vector3 d = positionGoal - p;
    // Negative only when the goal lies behind the contact surface. With normal (0, 1, 0) and
    // offset (3, -2, 0), k is -2 and the offset becomes (3, 0, 0), a slide along the surface. A
    // normal faded to half length removes only a quarter of that part, leaving (3, -1.5, 0), so
    // the goal's pull returns gradually.
    const float k = std::min(0.0f, glm::dot(contactNormal, d));
    const Vector3 goal = p + d - contactNormal * k + proximityNormal;

    // A NaN demand (a NaN goal) would poison the body: start the controller over instead.
    Vector3 acceleration = positionController->Update(p, goal, deltaTime);
    // The squared length is NaN as soon as one component is, so one test covers all three.
    if (std::isnan(glm::dot(acceleration, acceleration))) {
        positionController->Reset();
        acceleration = Vector3(0.0f);
    }
    Vector3 angular = rotationController->Update(body->Rotation(), rotationGoal, deltaTime, 1.0f);
    if (std::isnan(glm::dot(angular, angular))) {
        rotationController->Reset();
        angular = Vector3(0.0f);
    }
    body->AddForce(acceleration, Engine::ForceMode::Acceleration);
    body->AddTorque(angular, Engine::ForceMode::Acceleration);

    // Judges the demand after the NaN check, so a discarded one counts as zero and can switch the
    // collider back on.
    SwitchCollider(glm::length(acceleration));

    // Fading and clearing come after the vectors were used; contacts reported from here on build
    // up the input for the next step.
    contactNormal *= Decay(contactNormalDecay, deltaTime);
    proximityNormal *= Decay(proximityNormalDecay, deltaTime);
    colliding = false;
    nearCollision = false;
}

// The gap between the two thresholds keeps the collider from flickering.
void PhysicCameraController::SwitchCollider(float m) {
    Engine::Collider* c = collider.Get();
    if (!c) return;
    // With thresholds of, say, 50 and 20, a demand of 60 switches the collider off, 30 leaves it
    // off and 10 brings it back.
    if (c->Enabled() && m > colliderDisableThreshold) {
        Engine::Log::Info(fmt::format("Disable collider {}", m));
        c->SetEnabled(false);
    } else if (!c->Enabled() && m < colliderEnableThreshold) {
        Engine::Log::Info(fmt::format("Re-Enabled collider {}", m));
        c->SetEnabled(true);
    }
}

void PhysicCameraController::ManualUpdate() {
    const Engine::Rigidbody* body = rigidbody.Get();
    Engine::Transform* follower = Follower();
    if (body && follower) follower->SetPositionAndRotation(body->Position(), body->Rotation());
}

void PhysicCameraController::OnContact(const Engine::Contact& contact) {
    // Blends the first contact point's normal with the remembered one and restores full length,
    // undoing the fade. Normals (1, 0, 0) and (0, 1, 0) give about (0.71, 0.71, 0), so a corner
    // holds the goal back from both walls.
    if (!contact.points.empty()) contactNormal = Engine::Math::Normalize(contactNormal + contact.points.front().normal);
    colliding = true;
    nearCollision = true;
}

// A push away from nearby geometry that grows as 1 / distance.
void PhysicCameraController::OnProximity(Engine::Collider& other) {
    nearCollision = true;
    const Engine::Rigidbody* body = rigidbody.Get();
    if (!body) return;
    const Vector3 position = body->Position();
    // A non-convex mesh offers no closest point: push upward.
    const Vector3 r = other.Kind() == Engine::Collider::Type::Mesh && !other.IsConvex()
                          ? Vector3(0.0f, 1.0f, 0.0f)
                          : position - other.ClosestPoint(position);
    const float s = glm::dot(r, r);
    // Dividing r by its squared length leaves a vector of length 1 / distance: 2 at half a unit, 1
    // for the upward case. Zero distance has no direction and is skipped. The pushes add up over
    // calls, hence the time step factor, while the decay in the fixed update wears them down.
    if (s > 0.0f) proximityNormal += r * (proximityAvoidance * Engine::Time::FixedDeltaTime() / s);
}

}  // namespace Parvo
