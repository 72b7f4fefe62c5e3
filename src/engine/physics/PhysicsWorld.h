#pragma once
// The state behind Physics: the Bullet world, the bodies, colliders and joints in it, the
// transform sync, the step and the contact bookkeeping. Internal to engine/physics.

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RaycastHit.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btMultiBodyConstraintSolver;
class btMultiBodyDynamicsWorld;
struct btOverlapFilterCallback;
class btMultiBody;
class btMultiBodyConstraint;
class btMultiBodyLinkCollider;

namespace Engine {

class ArticulatedBody;
class Collider;
class Joint;
class PhysicsBody;
class Rigidbody;
class Transform;

// One Bullet multibody and the links it was built from: links[0] is the base, links[i + 1] the
// multibody's link i.
struct Articulation {
    std::unique_ptr<btMultiBody> body;
    std::vector<ArticulatedBody*> links;
    std::vector<std::unique_ptr<btMultiBodyLinkCollider>> colliders;
    std::vector<std::unique_ptr<btMultiBodyConstraint>> limits;
    Articulation();
    ~Articulation();
};

class PhysicsWorld {
public:
    static PhysicsWorld& Get();
    static void Reset();

    PhysicsWorld();
    ~PhysicsWorld();

    // Membership, called from the components' enable hooks; removal takes effect at once.
    void AddBody(PhysicsBody& body);
    void RemoveBody(PhysicsBody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    // Something changed that the next sync must rebuild.
    void MarkShapeDirty(Collider& collider);
    void MarkBodyDirty(PhysicsBody& body);
    void MarkFilterDirty(btCollisionObject* object);
    void MarkArticulationDirty() { articulationsDirty = true; }
    void MarkJointsDirty() { jointsDirty = true; }

    // Brings the world up to date with the scene (transforms, shapes, members).
    void Sync();
    // Only the structural part, for reads of mass properties between steps.
    void SyncStructure();
    void Simulate(float dt);

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                 std::uint32_t layerMask);
    std::vector<RaycastHit> Sweep(const class btConvexShape& shape, const Vector3& start, const Quaternion& rotation,
                                  const Vector3& direction, float maxDistance, std::uint32_t layerMask);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask);

    Vector3 Gravity() const { return gravity; }
    void SetGravity(const Vector3& value);
    int SolverIterations() const { return solverIterations; }
    void SetSolverIterations(int value);
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return !ignoredLayers[a & 31][b & 31]; }

    btMultiBodyDynamicsWorld& Bullet() { return *dynamicsWorld; }
    float LastStep() const { return lastStep; }
    std::uint32_t NextId() { return ++idCounter; }

    // The collider a contact point names: the object and, for compounds, the child index.
    static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
    static PhysicsBody* BodyOf(const btCollisionObject* object);
    // The body a collider belongs to, without syncing first.
    static PhysicsBody* OwnerOf(const Collider& collider);

private:
    struct PairState {
        Ref<Collider> a, b;  // a has the lower id
        Ref<PhysicsBody> aBody, bBody;
        bool trigger = false;
        bool touched = false;  // in the step just taken
        bool active = false;   // in the step before
        std::vector<Contact::Point> points;  // normals toward a
    };

    void RefreshMembership();
    void HomeCollider(Collider& collider);
    void DetachCollider(Collider& collider);
    void RebuildBodyShape(PhysicsBody& body);
    void ApplyBodySettings(Rigidbody& body);
    void SyncTransformsOnly();
    void UpdateColliderPose(Collider& collider);
    void AddOwnObject(Collider& collider);
    void RemoveOwnObject(Collider& collider);
    void ReAdd(btCollisionObject* object);
    void ApplyForcesAndDamping(float dt);
    void WriteBack();
    void GatherPairs();
    void Deliver();
    void ForgetPairs(const Collider& collider);
    void SortBodies();
    void RebuildJoints();
    void DropConstraints(const PhysicsBody& body);
    void ApplyJointSprings();
    void BuildArticulations();
    void BuildArticulation(const std::vector<ArticulatedBody*>& members);
    // Takes the multibody out of Bullet, keeping each link's velocity for the next build.
    void TearDown(Articulation& articulation);
    void ApplyLinkForces(float dt);
    void WriteBackLink(ArticulatedBody& link);

public:
    // Sets a transform's world pose (as SetPositionAndRotation does).
    static void WritePose(Transform& t, const Vector3& position, const Quaternion& rotation);
    // Refreshes the links' world velocities from the multibody.
    static void ReadLinkVelocities(Articulation& articulation);

private:
    Vector3 StepPointVelocity(const Collider* collider, const Vector3& point) const;

    std::unique_ptr<btCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btMultiBodyConstraintSolver> solver;
    std::unique_ptr<btMultiBodyDynamicsWorld> dynamicsWorld;
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::vector<PhysicsBody*> bodies;  // parents before children, then by id
    std::vector<Collider*> colliders;  // by id
    std::vector<Collider*> riders;  // triggers and static-only shapes on a body's subtree
    std::vector<Joint*> joints;
    std::vector<std::unique_ptr<Articulation>> articulations;
    std::vector<ArticulatedBody*> links;
    std::vector<btCollisionObject*> filterDirty;
    bool membershipDirty = false;
    bool shapesDirty = false;
    bool bodiesUnsorted = false;
    bool jointsDirty = false;
    bool articulationsDirty = false;

    std::unordered_map<std::uint64_t, PairState> pairs;

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    int solverIterations = 20;
    std::array<std::bitset<32>, 32> ignoredLayers{};
    float lastStep = 1.0f / 60.0f;
    std::uint32_t idCounter = 0;
    bool delivering = false;
};

}  // namespace Engine
