/*
 * Converts points between world, viewport and screen space, and builds the view and projection
 * matrices of a perspective camera. The screen methods scale by the pixel size and leave the rest
 * to the viewport methods, which work in a camera space looking down +z. Viewport x and y run from
 * 0 to 1 across the picture, while z carries the depth along the view. Only the transform's
 * position and rotation count, not its scale.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"

namespace Engine {
namespace {

// Depth used for points in the camera plane, keeping their screen position finite.
constexpr float MinimumDepth = 1e-7f;

}  // namespace

int Camera::PixelWidth() const { return Screen::Width(); }
int Camera::PixelHeight() const { return Screen::Height(); }

float Camera::WidthOverHeight() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

void Camera::SetTargetTextureSize(int width, int height) {
    // Zero or less clears the dimension, and TargetTextureHeight then reports the screen height.
    targetWidth = width > 0 ? width : 0;
    targetHeight = height > 0 ? height : 0;
}

int Camera::TargetTextureHeight() const { return targetHeight > 0 ? targetHeight : PixelHeight(); }

Vector2 Camera::HalfExtentsAtUnitDepth() const {
    // The field of view is vertical: at 90 degrees the half height is tan(45°) = 1, and on a
    // 1080x1920 screen the half width is 0.5625.
    const float a = std::tan(fieldOfView * Math::Deg2Rad * 0.5f);
    return Vector2(a * WidthOverHeight(), a);
}

Ray Camera::ViewportPointToRay(const Vector2& viewport) const {
    const Transform& t = GetTransform();
    const Vector2 half = HalfExtentsAtUnitDepth();
    const Vector3 local((viewport.x * 2.0f - 1.0f) * half.x, (viewport.y * 2.0f - 1.0f) * half.y, 1.0f);
    const Vector3 direction = t.Rotation() * local;
    // direction still has depth 1 here, so multiplying by nearClipPlane starts the ray exactly on
    // the near plane; only the ray's own direction is normalised.
    return Ray{t.Position() + direction * nearClipPlane, glm::normalize(direction)};
}

Ray Camera::ScreenPointToRay(const Vector2& pixel) const {
    return ViewportPointToRay(pixel / Vector2(PixelWidth(), PixelHeight()));
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = GetTransform();
    // For a unit quaternion the conjugate is the inverse rotation.
    const Vector3 local = glm::conjugate(t.Rotation()) * (world - t.Position());
    const float depth = std::abs(local.z) < MinimumDepth ? std::copysign(MinimumDepth, local.z) : local.z;
    const Vector2 half = HalfExtentsAtUnitDepth();
    // x and y use the clamped depth, but z returns the real one; it is negative for points behind
    // the camera, whose x and y come out mirrored.
    return Vector3((local.x / (depth * half.x) + 1.0f) * 0.5f, (local.y / (depth * half.y) + 1.0f) * 0.5f, local.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return Vector3(v.x * PixelWidth(), v.y * PixelHeight(), v.z);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform& t = GetTransform();
    const Vector2 half = HalfExtentsAtUnitDepth();
    const float depth = viewport.z;
    // Undoes WorldToViewportPoint: the extents grow with depth, so viewport (1, 0.5) at depth 10
    // lies ten half widths right of the axis.
    const Vector3 local((viewport.x * 2.0f - 1.0f) * half.x * depth, (viewport.y * 2.0f - 1.0f) * half.y * depth,
                        depth);
    return t.Position() + t.Rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(Vector3(screen.x / PixelWidth(), screen.y / PixelHeight(), screen.z));
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // Our eye space looks down +z; OpenGL's looks down −z: mirror z once here.
    const Matrix4x4 flip = glm::scale(Matrix4x4(1.0f), Vector3(1.0f, 1.0f, -1.0f));
    return flip * glm::inverse(Math::TRS(t.Position(), t.Rotation(), Vector3(1.0f)));
}

Matrix4x4 Camera::ProjectionMatrix() const {
    return glm::perspective(fieldOfView * Math::Deg2Rad, WidthOverHeight(), nearClipPlane, farClipPlane);
}

Camera* Camera::Main() {
    // A current camera that is not active and enabled is passed over for whichever one the world
    // finds.
    if (Camera* main = World::Current<Camera>(); main && main->IsActiveAndEnabled()) return main;
    return World::FindAnyObjectOfType<Camera>();
}

void Camera::SetMain(Camera* camera) { World::SetCurrent(camera); }

}  // namespace Engine
