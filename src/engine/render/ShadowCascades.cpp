/*
 * Fits orthographic light views around slices of the camera's view, so that shadow map resolution
 * goes to what the camera can see. Fit settles the depth range and the split, then FitSlice builds
 * one matrix per slice in a shared light orientation.
 */
#include "engine/render/ShadowCascades.h"

#include <algorithm>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"

namespace Engine {
namespace {

// Boxes the slice's eight corners in light space. If their z runs from -30 to -10, the near plane
// is 10 - 60 = -50 and the far plane 30; a negative near plane is valid in an orthographic view.
Matrix4x4 FitSlice(const Camera& camera, const Matrix4x4& lightView, float nearDepth, float farDepth) {
    Vector3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const float depth : {nearDepth, farDepth})
        for (const float x : {0.0f, 1.0f})
            for (const float y : {0.0f, 1.0f}) {
                const Vector3 corner = Vector3(lightView * Vector4(camera.ViewportToWorldPoint({x, y, depth}), 1.0f));
                lo = glm::min(lo, corner);
                hi = glm::max(hi, corner);
            }
    // Light space looks down −z: the nearest point to the light has the largest z.
    return glm::ortho(lo.x, hi.x, lo.y, hi.y, -hi.z - ShadowCascades::CasterReach, -lo.z) * lightView;
}

}  // namespace

ShadowCascades ShadowCascades::Fit(const Camera& camera, const Vector3& lightDirection, int cascadeCount,
                                   float shadowDistance) {
    ShadowCascades result;
    const Vector3 direction = Math::Normalize(lightDirection);
    const float nearDepth = camera.NearClipPlane();
    const float farDepth = std::min(shadowDistance, camera.FarClipPlane());
    // The default result has count 0, which means no shadows.
    if (cascadeCount <= 0 || farDepth <= nearDepth || direction == Vector3(0.0f)) return result;

    // lookAt breaks down when up is parallel to the view direction, so a nearly vertical light
    // takes z as up.
    const Vector3 up = std::abs(direction.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Matrix4x4 lightView = glm::lookAt(Vector3(0.0f), direction, up);
    result.count = std::min(cascadeCount, 2);
    result.distance = farDepth;
    if (result.count == 1) {
        result.split = farDepth;
        result.worldToLightClip[0] = FitSlice(camera, lightView, nearDepth, farDepth);
    } else {
        // With a distance of 40 the split is 10; a near plane beyond that moves the split out to
        // itself, so the first slice never runs backwards.
        result.split = std::max(nearDepth, farDepth * SplitShare);
        result.worldToLightClip[0] = FitSlice(camera, lightView, nearDepth, result.split);
        result.worldToLightClip[1] = FitSlice(camera, lightView, result.split, farDepth);
    }
    return result;
}

}  // namespace Engine
