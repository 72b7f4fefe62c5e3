/*
 * Keeps a joint registered with the physics world while enabled and flags it for rebuilding when
 * its settings change; the constraint itself is not created here.
 */
#include "engine/physics/Joint.h"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

Joint::Joint() = default;

Joint::~Joint() {
    if (inWorld) PhysicsWorld::Get().RemoveJoint(*this);
}

void Joint::OnEnable() { PhysicsWorld::Get().AddJoint(*this); }

void Joint::OnDisable() { PhysicsWorld::Get().RemoveJoint(*this); }

Rigidbody* Joint::Body() const { return GetGameObject() ? Owner().GetComponent<Rigidbody>() : nullptr; }

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody = Ref<Rigidbody>(body);
    // The old rest pose was relative to the previous body, so it is dropped. SetAnchor, in
    // contrast, keeps it.
    restCaptured = false;
    MarkDirty();
}

void Joint::SetAnchor(const Vector3& value) {
    anchor = value;
    MarkDirty();
}

void Joint::MarkDirty() {
    dirty = true;
    if (inWorld) PhysicsWorld::Get().MarkJointsDirty();
}

Vector3 Joint::WorldAnchor() const { return GetTransform().TransformPoint(anchor); }

Vector3 Joint::ConnectedWorldAnchor() const {
    // Until the rest pose is captured, an automatic connected anchor has no value of its own and
    // coincides with this side's anchor.
    if (autoConfigureConnectedAnchor && !restCaptured) return WorldAnchor();
    if (const Rigidbody* other = connectedBody.Get()) return other->GetTransform().TransformPoint(connectedAnchor);
    // With no connected body, the stored anchor is already in world space.
    return connectedAnchor;
}

}  // namespace Engine
