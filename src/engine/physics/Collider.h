#pragma once
// Base of the collider shapes. A collider belongs to the nearest body on its object or above
// it; without one it is a static collider that follows its transform. Shapes follow the
// object's world scale, non-uniform included.

#include <cstdint>
#include <memory>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Pose.h"
#include "engine/physics/MassProperties.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
class btCollisionShape;
class btConvexShape;

namespace Engine {

class PhysicsBody;
class Rigidbody;
class ArticulatedBody;
class PhysicsWorld;

class Collider : public Component {
public:
    enum class Type { Box, Sphere, Capsule, Mesh, Plane };

    // Designer settings of every collider.
    bool isTrigger = false;   // reports overlaps, pushes nothing
    int layer = 0;            // 0 … 31, filtered by Physics::SetLayerCollision
    float friction = 0.8f;    // the simulation multiplies the two sides' values
    float restitution = 0.0f;

    ~Collider() override;

    virtual Type Kind() const = 0;
    virtual bool IsConvex() const { return true; }
    // Shapes without volume stand alone as static colliders even under a body.
    virtual bool StaticOnly() const { return false; }
    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value);
    int Layer() const { return layer; }
    void SetLayer(int value);

    // The body this collider belongs to now, if any.
    PhysicsBody* AttachedBody() const;
    Rigidbody* AttachedRigidbody() const;
    ArticulatedBody* AttachedArticulatedBody() const;

    // Nearest point of the solid to `point`; `point` itself when it is inside.
    virtual Vector3 ClosestPoint(const Vector3& point) const;
    // Ray against this collider alone; `direction` need not be unit.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit) const;
    // World axis-aligned box at the current pose.
    Engine::Bounds Bounds() const;

    // Stable, unique order key (creation order), used to sort hits and notices.
    std::uint32_t Id() const { return id; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider();
    // Rebuilds the shape at the next sync (size, radius or points changed).
    void MarkShapeDirty();
    template <class Archive> void ColliderFields(Archive& ar) {
        ar("isTrigger", isTrigger);
        ar("layer", layer);
        ar("friction", friction);
        ar("restitution", restitution);
    }

    // The shape in the collider's frame: its object's world rotation at `Center()`, with the
    // object's world scale-and-shear `scale` (relative to that rotation) baked in.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const glm::mat3& scale) const = 0;
    // Volume properties of the same solid in the same frame.
    virtual MassProperties BuildMass(const glm::mat3& scale) const = 0;
    // Shape centre in the object's local space (scaled with the object).
    virtual Vector3 Center() const { return Vector3(0.0f); }

private:
    friend class PhysicsWorld;

    // Applies `change` while out of the world, so that the collider is filtered anew.
    template <class Change> void Rejoin(Change&& change);
    // The shape frame in world space and the scale baked into the shape.
    Pose WorldFrame(glm::mat3* scaleOut = nullptr) const;
    // Makes sure the shape matches the current scale and parameters (queries outside a sync).
    const btCollisionShape* CurrentShape() const;

    mutable std::unique_ptr<btCollisionShape> shape;
    mutable glm::mat3 shapeScale{0.0f};
    mutable MassProperties massProperties;
    mutable bool shapeDirty = true;
    std::unique_ptr<btCollisionObject> object;  // own object when static, or a trigger
    PhysicsBody* body = nullptr;                // owner body, when it belongs to one
    int childIndex = -1;                        // in the owner's compound
    Pose relative;                  // shape frame in the owner's rigid frame
    bool inWorld = false;
    bool needsHome = true;
    std::uint64_t lastChange = ~0ull;
    std::uint32_t id = 0;
};

}  // namespace Engine
