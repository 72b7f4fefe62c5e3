/*
 * Stores a local pose and derives the world pose from it on demand. Setters write local values and
 * call Invalidate, which marks the subtree stale; world getters go through UpdateWorld, which
 * first brings the parent chain up to date and then caches the result. World setters convert their
 * input into the parent's space and end in the local setters, so there is one path for
 * invalidation. Hierarchy calls are passed to the owning game object.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace Engine {

void Transform::Invalidate() {
    // A dirty node's descendants are dirty too, so the walk stops there.
    if (worldDirty) {
        // The count still rises on a node that is already stale, so two writes without a read
        // between them count as two changes here, though the descendants are not counted again.
        ++changeCount;
        return;
    }
    worldDirty = true;
    ++changeCount;
    for (const auto& child : Owner().children) child->GetTransform().Invalidate();
}

void Transform::UpdateWorld() const {
    if (!worldDirty) return;
    const Matrix4x4 local = Math::TRS(localPosition, localRotation, localScale);
    // Asking the parent for its matrix cleans the parent first. A clean node therefore has only
    // clean ancestors, which is the rule that lets Invalidate stop at a dirty one.
    if (const Transform* parent = Parent()) {
        localToWorld = parent->LocalToWorldMatrix() * local;
        // Rotation is tracked apart from the matrix, so scale and shear in the chain cannot
        // distort it; normalizing keeps rounding errors from growing with depth.
        worldRotation = glm::normalize(parent->Rotation() * localRotation);
    } else {
        localToWorld = local;
        worldRotation = localRotation;
    }
    worldDirty = false;
}

void Transform::SetLocalPosition(const Vector3& value) {
    localPosition = value;
    Invalidate();
}

void Transform::SetLocalRotation(const Quaternion& value) {
    localRotation = glm::normalize(value);
    Invalidate();
}

void Transform::SetLocalScale(const Vector3& value) {
    localScale = value;
    Invalidate();
}

void Transform::SetLocalPose(const Vector3& position, const Quaternion& rotation) {
    localPosition = position;
    // Both values are written before the single Invalidate, so the subtree is walked once and
    // ChangeCount rises by one.
    localRotation = glm::normalize(rotation);
    Invalidate();
}

Vector3 Transform::Position() const { return Vector3(LocalToWorldMatrix()[3]); }

Quaternion Transform::Rotation() const {
    UpdateWorld();
    return worldRotation;
}

Vector3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    // Multiplies the scales per axis up the chain without regard to rotation: a parent of (2, 2,
    // 2) and a local (0.5, 1, 1) give (1, 2, 2).
    return parent ? parent->LossyScale() * localScale : localScale;
}

void Transform::SetPosition(const Vector3& value) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(value) : value);
}

void Transform::SetRotation(const Quaternion& value) {
    const Transform* parent = Parent();
    // World rotation is parent times local, so the parent's inverse goes on the left; swapping the
    // factors would give another rotation.
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * value : value);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    const Transform* parent = Parent();
    if (parent) {
        SetLocalPose(parent->InverseTransformPoint(position), glm::inverse(parent->Rotation()) * rotation);
    } else {
        SetLocalPose(position, rotation);
    }
}

// The reference points at the cache, so its contents change when the pose is next recomputed; copy
// the matrix to keep an old pose.
const Matrix4x4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return localToWorld;
}

Matrix4x4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vector3 Transform::TransformPoint(const Vector3& point) const {
    return Vector3(LocalToWorldMatrix() * Vector4(point, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    return Vector3(WorldToLocalMatrix() * Vector4(point, 1.0f));
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    return Vector3(LocalToWorldMatrix() * Vector4(vector, 0.0f));
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    return Vector3(WorldToLocalMatrix() * Vector4(vector, 0.0f));
}

// Uses the rotation alone, so the vector's length is kept whatever the scale.
Vector3 Transform::TransformDirection(const Vector3& direction) const { return Rotation() * direction; }

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return glm::inverse(Rotation()) * direction;
}

Transform* Transform::Parent() const {
    GameObject* parent = Owner().Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    Owner().SetParent(parent ? &parent->Owner() : nullptr, keepWorldPose);
}

std::size_t Transform::ChildCount() const { return Owner().ChildCount(); }

// The index must name an existing child, because the result is dereferenced without a check.
Transform* Transform::GetChild(std::size_t index) const { return &Owner().GetChild(index)->GetTransform(); }

Transform* Transform::Find(std::string_view path) const {
    GameObject* found = Owner().Find(path);
    return found ? &found->GetTransform() : nullptr;
}

}  // namespace Engine
