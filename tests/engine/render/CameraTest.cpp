/*
 * Checks the camera's conversions between world, screen, viewport and clip space, along with its
 * render target size and the choice of main camera. The tests pose the camera that SetUp makes,
 * then compare with points worked out by hand or send a point through one conversion and back
 * through another. Screen pixels count from the bottom-left corner, and the z of a screen or
 * viewport point is its depth along the camera's forward direction.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

using namespace Engine;

namespace {

// Compares each component separately; the default tolerance suits world units, and pixel
// comparisons pass a wider one.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A 1000 × 500 screen and a 90° vertical field of view: at depth d the view spans ±2d across
// and ±d up and down.
class CameraTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(1000, 500);
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->SetFieldOfView(90.0f);
        camera->SetNearClipPlane(0.5f);
        camera->SetFarClipPlane(200.0f);
    }
    void Pose(const Vector3& position, const Quaternion& rotation) {
        camera->GetTransform().SetPositionAndRotation(position, rotation);
    }

    Camera* camera = nullptr;
};

}  // namespace

TEST_F(CameraTest, WorldToScreenPointHasPixelsAndForwardDepth) {
    EXPECT_FLOAT_EQ(camera->WidthOverHeight(), 2.0f);
    const Vector3 position(1, 2, 3);
    const Quaternion turned = Math::AngleAxis(90, Vector3(0, 1, 0));  // forward +x, right −z
    // At depth 10 the view reaches ±20 across and ±10 up, so (20, 10, 10) lands on the corner
    // (1000, 500). In "posed half way up" the point is 4 ahead and 2 up, half of the ±4 reach, so
    // y is 250 + 250 · 2/4 = 375.
    const struct {
        const char* what;
        Vector3 position;
        Quaternion rotation;
        Vector3 world, screen;
    } cases[] = {
        {"centre", Vector3(0), Math::Identity(), {0, 0, 10}, {500, 250, 10}},
        // Depth along forward, not the distance √600 to the point.
        {"top right corner", Vector3(0), Math::Identity(), {20, 10, 10}, {1000, 500, 10}},
        {"bottom left corner", Vector3(0), Math::Identity(), {-10, -5, 5}, {0, 0, 5}},
        {"posed centre", position, turned, position + Vector3(10, 0, 0), {500, 250, 10}},
        {"posed right edge", position, turned, position + Vector3(10, 0, -20), {1000, 250, 10}},
        {"posed half way up", position, turned, position + Vector3(4, 2, 0), {500, 375, 4}},
        {"behind the camera has negative depth", Vector3(0), Math::Identity(), {0, 0, -3}, {500, 250, -3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pose(c.position, c.rotation);
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 1e-3f);
        // The way back needs the signed depth in z to choose the plane, so it must also work for
        // the point behind the camera.
        ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world);
    }

    // A point in the camera plane still lands somewhere finite.
    Pose(Vector3(0), Math::Identity());
    // The depth here is 0, so a plain perspective divide would give infinity.
    const Vector3 inPlane = camera->WorldToScreenPoint(Vector3(1, 1, 0));
    EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y));
    EXPECT_EQ(inPlane.z, 0.0f);
}

TEST_F(CameraTest, ScreenRaysStartOnTheNearPlaneAndProjectBackToTheirPixel) {
    const Vector3 position(-3, 1, 4);
    const Quaternion rotation = Math::Euler(Vector3(20, -35, 10));
    Pose(position, rotation);
    const Vector3 forward = Math::Forward(rotation);

    const Ray centre = camera->ScreenPointToRay(Vector2(500, 250));
    // On the central ray, distance and depth are the same, so the origin lies exactly the near
    // distance of 0.5 ahead.
    ExpectNear(centre.origin, position + forward * 0.5f);
    ExpectNear(centre.direction, forward);

    // The bottom-left corner at depth 1 is (−2, −1, 1) in the camera frame.
    const Ray corner = camera->ScreenPointToRay(Vector2(0, 0));
    ExpectNear(corner.direction, glm::normalize(rotation * Vector3(-2, -1, 1)));
    // The near plane is measured along forward, not along the ray: the corner origin has depth 0.5
    // but is 0.5 · √6 ≈ 1.22 away from the camera.
    EXPECT_NEAR(glm::dot(corner.origin - position, forward), 0.5f, 1e-5f);

    // A fixed seed gives the same 50 pixels on each run, so a failure can be repeated.
    Random::InitState(7);
    for (int i = 0; i < 50; ++i) {
        const Vector2 pixel(Random::Range(0.0f, 1000.0f), Random::Range(0.0f, 500.0f));
        const Ray ray = camera->ScreenPointToRay(pixel);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // Distances count from the ray's origin on the near plane. Wherever the point lies along
        // the ray, it must project to the same pixel.
        for (float distance : {0.0f, 3.0f, 40.0f}) {
            const Vector3 back = camera->WorldToScreenPoint(ray.GetPoint(distance));
            EXPECT_NEAR(back.x, pixel.x, 2e-2f);
            EXPECT_NEAR(back.y, pixel.y, 2e-2f);
        }
    }
}

TEST_F(CameraTest, OpenGlMatricesAgreeWithViewportPoints) {
    Pose(Vector3(2, -1, 5), Math::Euler(Vector3(-15, 60, 0)));
    // Matrices apply from right to left: world to camera first, then the projection.
    const Matrix4x4 worldToClip = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    Random::InitState(3);
    for (int i = 0; i < 20; ++i) {
        const Vector3 viewport(Random::Value(), Random::Value(), Random::Range(1.0f, 100.0f));
        const Vector4 clip = worldToClip * Vector4(camera->ViewportToWorldPoint(viewport), 1.0f);
        // Dividing by w gives −1 to 1, and this maps it to the viewport's 0 to 1, so a clip x of 0
        // becomes 0.5.
        EXPECT_NEAR((clip.x / clip.w + 1.0f) * 0.5f, viewport.x, 1e-4f);
        EXPECT_NEAR((clip.y / clip.w + 1.0f) * 0.5f, viewport.y, 1e-4f);
        EXPECT_NEAR(clip.w, viewport.z, 1e-3f);  // eye depth
    }
    // Near and far planes map to the ends of OpenGL's depth range.
    for (const auto& [depth, ndcZ] : {std::pair{0.5f, -1.0f}, std::pair{200.0f, 1.0f}}) {
        // The point is off centre on purpose of the check: z/w must depend on depth alone, not on
        // x or y.
        const Vector4 clip = worldToClip * Vector4(camera->ViewportToWorldPoint(Vector3(0.3f, 0.6f, depth)), 1.0f);
        EXPECT_NEAR(clip.z / clip.w, ndcZ, 1e-4f);
    }
}

// Screen points stay in pixels of the 1000 × 500 screen whatever the target size. The target of
// 500 × 250 keeps the 2:1 shape, so the ray direction is unchanged, and a size of 0 × 0 returns
// the height to the screen's.
TEST_F(CameraTest, ReducedRenderTargetKeepsScreenPixels) {
    EXPECT_EQ(camera->TargetTextureHeight(), 500);
    const Ray before = camera->ScreenPointToRay(Vector2(100, 400));
    camera->SetTargetTextureSize(500, 250);
    EXPECT_EQ(camera->TargetTextureHeight(), 250);
    const Ray after = camera->ScreenPointToRay(Vector2(100, 400));
    EXPECT_EQ(after.direction, before.direction);
    camera->SetTargetTextureSize(0, 0);
    EXPECT_EQ(camera->TargetTextureHeight(), 500);
}

// Once the chosen camera is destroyed, Main falls back to a camera that still lives, and to null
// when none is left. Both changes show right after Destroy, with no frame run in between.
TEST_F(CameraTest, MainIsTheChosenCameraWhileItLives) {
    Camera* other = GameObject::Create("Other")->AddComponent<Camera>();
    Camera::SetMain(other);
    EXPECT_EQ(Camera::Main(), other);
    Destroy(other->GetGameObject());
    EXPECT_EQ(Camera::Main(), camera);
    Destroy(camera->GetGameObject());
    EXPECT_EQ(Camera::Main(), nullptr);
}
