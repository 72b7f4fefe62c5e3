/*
 * Checks the geometry that colliders report: world bounds, closest points, raycasts against one
 * collider, and the mass data a body derives from a hull. Objects are built with the fixture's
 * helpers and mostly queried without a simulation step, so a change of scale, points or mesh must
 * show in the very next query. Only the plane test steps the world, to let a box come to rest.
 * Expected values are worked out by hand from the unit shapes that fresh colliders have.
 */
#include "engine/core/Mesh.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PlaneCollider.h"
#include "PhysicsFixture.h"

using namespace Engine;

namespace {

// Bits 0, 1 and 2 of i choose the sign of x, y and z, so 0 to 7 visits each corner once: i = 5
// (binary 101) gives (half, -half, half).
std::vector<Vector3> CubePoints(float half) {
    std::vector<Vector3> points;
    for (int i = 0; i < 8; ++i)
        points.push_back({i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half});
    points.push_back({0, 0, 0});  // inner points do not change the hull
    return points;
}

// A tolerance of 0 demands equal components, which is how callers check that a point comes back
// unchanged.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

TEST_F(PhysicsTest, ShapesFollowNonUniformScale) {
    // Each collider of unit size on an object scaled 2 × 1 × 0.5 under a parent scaled 2.
    auto* parent = Object("Parent", {0, 0, 0});
    parent->GetTransform().SetLocalScale(Vector3(2.0f));
    // The dummy pointer is null and never dereferenced; only its type matters, since it selects
    // the component T to add.
    const auto make = [&](const char* name, auto* dummy, const Vector3& scale = {2.0f, 1.0f, 0.5f}) {
        using T = std::remove_pointer_t<decltype(dummy)>;
        auto* o = Object(name, {10, 0, 0}, parent);
        o->GetTransform().SetLocalScale(scale);
        return o->AddComponent<T>();
    };
    auto* box = make("Box", static_cast<BoxCollider*>(nullptr));
    auto* sphere = make("Sphere", static_cast<SphereCollider*>(nullptr));
    auto* capsule = make("Capsule", static_cast<CapsuleCollider*>(nullptr), {0.5f, 2.0f, 0.25f});
    auto* hull = make("Hull", static_cast<MeshCollider*>(nullptr));
    // A hull margin would widen the bounds beyond the scaled points and shift the closest point
    // off x = 12.
    hull->hullMargin = 0.0f;
    hull->SetPoints(CubePoints(0.5f));
    const struct { Collider* collider; Vector3 extents; } cases[] = {
        {box, {2.0f, 1.0f, 0.5f}},
        {sphere, {2.0f, 2.0f, 2.0f}},   // radius 0.5 × the largest factor 4
        {capsule, {0.5f, 4.0f, 0.5f}},  // world scale 1 × 4 × 0.5: height 2 × 4, radius 0.5 × max(1, 0.5)
        {hull, {2.0f, 1.0f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collider->Owner().Name());
        const Bounds b = c.collider->Bounds();
        ExpectNear(b.center, {10, 0, 0}, 1e-4f);
        ExpectNear(b.extents, c.extents, 0.02f);
    }

    // The scaled hull: closest point from outside lies on the scaled face; inside returns the point.
    ExpectNear(hull->ClosestPoint({30, 0, 0}), {12, 0, 0}, 1e-3f);
    ExpectNear(hull->ClosestPoint({10.5f, 0.2f, 0.1f}), {10.5f, 0.2f, 0.1f}, 0.0f);
    // The box's world scale is 4 × 2 × 1, so its half depth is 0.5 and the face toward z = -5 lies
    // at z = -0.5.
    ExpectNear(box->ClosestPoint({10, 0, -5}), {10, 0, -0.5f}, 1e-3f);
    ExpectNear(sphere->ClosestPoint({10, 10, 0}), {10, 2, 0}, 1e-3f);
}

TEST_F(PhysicsTest, ColliderRaycastSeesOnlyThatCollider) {
    auto* nearBox = Object("Near", {0, 0, 3})->AddComponent<BoxCollider>();
    auto* farObject = Object("Far", {0, 0, 8});
    farObject->GetTransform().SetRotation(Math::AngleAxis(45.0f, {0, 1, 0}));
    auto* farBox = farObject->AddComponent<BoxCollider>();
    RaycastHit hit;
    // The direction has length 2 on purpose: the distance must still come out in world units,
    // about 7.29, not halved. Near spans z = 2.5 to 3.5 on the same ray and must not be reported.
    ASSERT_TRUE(farBox->Raycast({0, 0, 0}, {0, 0, 2}, 100.0f, hit));
    EXPECT_EQ(hit.collider.Get(), farBox);
    EXPECT_NEAR(hit.distance, 8.0f - std::sqrt(0.5f), 1e-3f);  // the rotated box's corner
    ASSERT_TRUE(nearBox->Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    ExpectNear(hit.normal, {0, 0, -1}, 1e-5f);
    // The face is 2.5 away, so a limit of 2 stops short of it.
    EXPECT_FALSE(nearBox->Raycast({0, 0, 0}, {0, 0, 1}, 2.0f, hit));
    EXPECT_FALSE(nearBox->Raycast({0, 0, 0}, {0, 1, 0}, 100.0f, hit));
}

TEST_F(PhysicsTest, HullIsRebuiltFromTheCurrentPoints) {
    auto* o = Object("Part", {0, 0, 0});
    auto* hull = o->AddComponent<MeshCollider>();
    hull->hullMargin = 0.0f;
    std::vector<Vector3> points = CubePoints(0.5f);
    auto mesh = std::make_shared<Mesh>("DynamicMesh");
    mesh->SetVertices(points);
    hull->SetMesh(mesh);
    auto* body = o->AddComponent<Rigidbody>();
    EXPECT_NEAR(hull->Bounds().extents.x, 0.5f, 1e-4f);
    EXPECT_NEAR(body->WorldCenterOfMass().x, 0.0f, 1e-5f);
    // The same mesh object, edited and assigned again (a cut keeps one mesh for a limb's life):
    // only the half with x ≤ 0 is left.
    for (Vector3& p : points) p.x = std::min(p.x, 0.0f);
    mesh->SetVertices(points);
    // The pointer is the same as before, so skipping the rebuild for an unchanged mesh would keep
    // the old hull. The points now span x = -0.5 to 0, which gives half extent 0.25 and centre
    // -0.25.
    hull->SetMesh(mesh);
    EXPECT_NEAR(hull->Bounds().extents.x, 0.25f, 1e-4f);
    EXPECT_NEAR(body->WorldCenterOfMass().x, -0.25f, 1e-5f);
    // Volume-exact inertia of the remaining 0.5 × 1 × 1 block at 1 kg: Iyy = (0.25 + 1) / 12.
    EXPECT_NEAR(body->InertiaTensor().y, 1.25f / 12.0f, 1e-4f);
}

TEST_F(PhysicsTest, PlaneGroundHoldsBodiesAndAnswersClosestPoint) {
    auto* ground = Object("Ground", {0, 1, 0});
    auto* plane = ground->AddComponent<PlaneCollider>();
    // The box's bottom starts at 1.5, half a metre above the plane at y = 1, so it settles with
    // its centre at 1.5.
    auto* box = Box("Box", {3, 2, 0});
    Run(240);
    EXPECT_NEAR(box->GetTransform().Position().y, 1.5f, 0.01f);
    ExpectNear(plane->ClosestPoint({5, 4, 2}), {5, 1, 2}, 1e-6f);
    ExpectNear(plane->ClosestPoint({5, -4, 2}), {5, -4, 2}, 0.0f);  // below is inside
    EXPECT_FALSE(plane->IsConvex());
}
