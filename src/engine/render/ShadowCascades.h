#pragma once
// Where the directional light's shadow maps lie: the view from the camera is cut along its
// depth into one or two slices within the shadow distance, and each slice gets an orthographic
// view from the light that encloses it (plus room behind it for casters outside the view).

#include <array>

#include "engine/core/Math.h"

namespace Engine {

class Camera;

struct ShadowCascades {
    int count = 0;                                  // 0: no shadows this frame
    float split = 0.0f;                             // view depth where the second slice starts
    float distance = 0.0f;                          // view depth beyond which nothing is shadowed
    std::array<Matrix4x4, 2> worldToLightClip{Matrix4x4(1.0f), Matrix4x4(1.0f)};

    // The second of two slices starts at this share of the shadow distance.
    static constexpr float SplitShare = 0.25f;
    // How far behind a slice (toward the light) casters are still caught, in world units.
    static constexpr float CasterReach = 60.0f;

    static ShadowCascades Fit(const Camera& camera, const Vector3& lightDirection, int cascadeCount, float shadowDistance);
};

}  // namespace Engine
