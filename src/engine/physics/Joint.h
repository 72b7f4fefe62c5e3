#pragma once
// Joins the rigid body on its object to a connected body (or to the world) at an anchor. The
// pose at the moment the joint is first built is its rest pose: limits are measured from it.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Pose.h"

class btTypedConstraint;

namespace Engine {

class PhysicsWorld;
class Rigidbody;

class Joint final : public Component {
public:
    // Ball: swing within an elliptic cone about `axis`, and twist about it.
    // Hinge: rotation about `axis` only.
    enum class Type { Ball, Hinge };

    // Designer settings.
    Type type = Type::Ball;
    Ref<Rigidbody> connectedBody;            // none: joined to a fixed point in the world
    Vector3 anchor{0.0f};                    // local to this object (scaled like TransformPoint)
    bool autoConfigureConnectedAnchor = true;  // take the connected anchor from the pose at build
    Vector3 connectedAnchor{0.0f};           // local to the connected body's object, or world
    Vector3 axis{1.0f, 0.0f, 0.0f};          // twist or hinge axis, local
    Vector3 secondaryAxis{0.0f, 1.0f, 0.0f}; // first swing axis, local (made perpendicular to axis)
    float swingLimit1 = Math::Pi;  // rad, about secondaryAxis (≥ π: free)
    float swingLimit2 = Math::Pi;  // rad, about axis × secondaryAxis
    float twistLimit = Math::Pi;   // rad, either way about axis
    float lowLimit = -Math::Pi;    // rad, hinge angle range (the whole circle: free)
    float highLimit = Math::Pi;
    float spring = 0.0f;  // N·m/rad pulling back to the rest pose
    float damper = 0.0f;  // N·m·s/rad against the relative angular velocity
    bool enableCollision = false;  // whether the two joined bodies collide with each other
    float softness = 0.9f;   // limit softness, bias and relaxation of the solver
    float bias = 0.3f;
    float relaxation = 1.0f;

    template <class Archive> void Fields(Archive& ar) {
        ar("jointType", type);  // "type" names the component in a template
        ar("connectedBody", connectedBody);
        ar("anchor", anchor);
        ar("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
        ar("connectedAnchor", connectedAnchor);
        ar("axis", axis);
        ar("secondaryAxis", secondaryAxis);
        ar("swingLimit1", swingLimit1);
        ar("swingLimit2", swingLimit2);
        ar("twistLimit", twistLimit);
        ar("lowLimit", lowLimit);
        ar("highLimit", highLimit);
        ar("spring", spring);
        ar("damper", damper);
        ar("enableCollision", enableCollision);
        ar("softness", softness);
        ar("bias", bias);
        ar("relaxation", relaxation);
    }

    Joint();
    ~Joint() override;

    // The rigid body on this object (a joint without one does nothing).
    Rigidbody* Body() const;
    Rigidbody* ConnectedBody() const { return connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body);
    const Vector3& Anchor() const { return anchor; }
    void SetAnchor(const Vector3& value);
    // Changed limits, axes or anchors take effect at the next step.
    void MarkDirty();

    // The anchor in world space on this body, and where the connected side holds it.
    Vector3 WorldAnchor() const;
    Vector3 ConnectedWorldAnchor() const;
    // Whether the joint acts in the simulation now.
    bool IsBuilt() const { return constraint != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    std::unique_ptr<btTypedConstraint> constraint;
    Rigidbody* builtBody = nullptr;
    Rigidbody* builtConnected = nullptr;
    std::uint64_t builtVersion = 0;  // sum of both bodies' shape versions when built
    bool restCaptured = false;
    Quaternion connectedRestRotation = Math::Identity();  // joint frame in the connected rigid frame
    bool inWorld = false;
    bool dirty = true;
};

}  // namespace Engine
