#pragma once
// Position, rotation and scale of a game object relative to its parent, and the world pose
// derived from the parent chain (cached, recomputed when a local value up the chain changes).

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Transform final : public Component {
public:
    template <class Archive> void Fields(Archive& ar) {
        ar("position", localPosition);
        ar("rotation", localRotation);
        ar("scale", localScale);
    }

    const Vector3& LocalPosition() const { return localPosition; }
    const Quaternion& LocalRotation() const { return localRotation; }
    const Vector3& LocalScale() const { return localScale; }
    void SetLocalPosition(const Vector3& value);
    void SetLocalRotation(const Quaternion& value);
    void SetLocalScale(const Vector3& value);
    void SetLocalPose(const Vector3& position, const Quaternion& rotation);

    Vector3 Position() const;
    Quaternion Rotation() const;
    // World scale ignoring shear (exact for uniform scale or axis-aligned children).
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& value);
    void SetRotation(const Quaternion& value);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 Forward() const { return Math::Forward(Rotation()); }
    Vector3 Up() const { return Math::Up(Rotation()); }
    Vector3 Right() const { return Math::Right(Rotation()); }

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    // Rotation and scale, no translation.
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;
    // Rotation only.
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;

    // Hierarchy, forwarded to the game object.
    Transform* Parent() const;
    void SetParent(Transform* parent, bool keepWorldPose = true);
    std::size_t ChildCount() const;
    Transform* GetChild(std::size_t index) const;
    Transform* Find(std::string_view path) const;

    // Bumped whenever this transform's world pose becomes stale (its own or an ancestor's local
    // values were written). Lets the physics layer notice teleports cheaply.
    std::uint64_t ChangeCount() const { return changeCount; }

private:
    friend class GameObject;
    void Invalidate();
    void UpdateWorld() const;

    Vector3 localPosition{0.0f};
    Quaternion localRotation = Math::Identity();
    Vector3 localScale{1.0f};

    mutable bool worldDirty = true;
    mutable Matrix4x4 localToWorld{1.0f};
    mutable Quaternion worldRotation = Math::Identity();
    std::uint64_t changeCount = 0;
};

}  // namespace Engine
