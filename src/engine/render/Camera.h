#pragma once
// A perspective camera posed by its object's transform: looks along +z with +y up (left-handed).
// Screen points are pixels of the window's pixel space (Screen), origin at the bottom-left, with
// z the depth along the camera's forward axis; viewport points span 0 to 1 over the screen.
// The pose uses the transform's position and rotation; its scale does not change the view.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Ray.h"

namespace Engine {

class Camera final : public Component {
public:
    template <class Archive> void Fields(Archive& ar) {
        ar("fieldOfView", fieldOfView);
        ar("nearClipPlane", nearClipPlane);
        ar("farClipPlane", farClipPlane);
    }

    // Vertical field of view, degrees.
    float FieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float degrees) { fieldOfView = degrees; }
    float NearClipPlane() const { return nearClipPlane; }
    void SetNearClipPlane(float distance) { nearClipPlane = distance; }
    float FarClipPlane() const { return farClipPlane; }
    void SetFarClipPlane(float distance) { farClipPlane = distance; }

    // The screen the camera draws to, in pixels.
    int PixelWidth() const;
    int PixelHeight() const;
    float WidthOverHeight() const;
    // A reduced render resolution draws the 3D picture into an off-screen target of this size;
    // (0, 0) draws straight to the screen. Pointer and screen points stay in screen pixels.
    void SetTargetTextureSize(int width, int height);
    int TargetTextureHeight() const;

    // Through the pixel, starting on the near plane; unit direction.
    Ray ScreenPointToRay(const Vector2& pixel) const;
    Ray ViewportPointToRay(const Vector2& viewport) const;
    // x, y in pixels (viewport: 0 to 1); z is the depth along forward in world units, not the
    // distance to the camera. A point in the camera's own plane is taken a hair in front of it.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // Inverse of the above: the point at depth z along forward under the screen (viewport) point.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;

    // For the renderer: OpenGL's right-handed eye space (looking down −z) and clip space.
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ProjectionMatrix() const;

    // The scene's main camera: the one named by SetMain while it lives, else any live active camera.
    static Camera* Main();
    static void SetMain(Camera* camera);

private:
    // Half extents of the view at depth 1: (tan(fov / 2) × aspect, tan(fov / 2)).
    Vector2 HalfExtentsAtUnitDepth() const;

    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    int targetWidth = 0;
    int targetHeight = 0;
};

}  // namespace Engine
