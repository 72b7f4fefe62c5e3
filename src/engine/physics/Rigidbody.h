#pragma once
// A simulated rigid body on a game object. Its colliders are the solid colliders on its object
// and on descendants that have no nearer body. Writing the object's transform teleports the
// body; after each step the body writes its pose back to the transform.

#include <memory>

#include "engine/physics/PhysicsBody.h"

class btRigidBody;

namespace Engine {

class Rigidbody final : public PhysicsBody {
public:
    // Designer settings (mass, centre of mass and angular limit come from PhysicsBody).
    float drag = 0.0f;          // 1/s: v ← v · clamp(1 − drag · dt, 0, 1) every step
    float angularDrag = 0.05f;  // 1/s, the same law for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;   // moved only through its transform; no forces, no gravity

    template <class Archive> void Fields(Archive& ar) {
        ar("mass", mass);
        ar("drag", drag);
        ar("angularDrag", angularDrag);
        ar("useGravity", useGravity);
        ar("isKinematic", isKinematic);
        ar("maxAngularVelocity", maxAngularVelocity);
        ar("customCenterOfMass", customCenterOfMass);
        ar("centerOfMass", centerOfMass);
    }

    Rigidbody();
    ~Rigidbody() override;

    float Drag() const { return drag; }
    void SetDrag(float value) { drag = value; }
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value) { angularDrag = value; }
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool value);
    bool IsKinematic() const { return isKinematic; }
    // Switching keeps the pose; a body turning kinematic loses its velocity.
    void SetKinematic(bool value);

    // The body pose is its object's world pose; setting it teleports the body.
    Vector3 Position() const;
    Quaternion Rotation() const;
    void SetPosition(const Vector3& value);
    void SetRotation(const Quaternion& value);

    // Read back at once after a write.
    Vector3 Velocity() const override;
    Vector3 AngularVelocity() const override;
    void SetVelocity(const Vector3& value) override;
    void SetAngularVelocity(const Vector3& value) override;
    bool IsSimulated() const override { return !isKinematic; }

private:
    friend class PhysicsWorld;
    friend class PhysicsBody;
    btCollisionObject* CollisionObject() const override;

    std::unique_ptr<btRigidBody> body;
};

}  // namespace Engine
