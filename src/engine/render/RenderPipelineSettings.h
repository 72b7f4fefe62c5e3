#pragma once
// The renderer's quality settings: a resource read from JSON ("RenderPipelines/<name>"), of which
// scene data may name several (they differ in their shadow-map size) and the active one is
// applied by Graphics::SetActivePipeline. Setters keep values the renderer can use.
//   {"renderScale": 1, "msaaSampleCount": 4, "shadowDistance": 64, "shadowCascadeCount": 1,
//    "mainLightShadowmapResolution": 2048, "supportsOpaqueTexture": true, "opaqueTexture": false}

#include <memory>

#include "engine/core/Resource.h"
#include "engine/core/Resources.h"

namespace Engine {

class RenderPipelineSettings final : public Resource {
public:
    RenderPipelineSettings() = default;
    explicit RenderPipelineSettings(int shadowmapResolution) : mainLightShadowmapResolution(shadowmapResolution) {}

    const char* TypeName() const override { return "RenderPipelineSettings"; }

    // Size of the 3D picture relative to the render size, in (0, 2].
    float RenderScale() const { return renderScale; }
    void SetRenderScale(float value);
    // 1, 2 or 4; other values become 1.
    int MsaaSampleCount() const { return msaaSampleCount; }
    void SetMsaaSampleCount(int value);
    // World units in front of the camera that receive shadows; at least 0.
    float ShadowDistance() const { return shadowDistance; }
    void SetShadowDistance(float value);
    // 1 or 2.
    int ShadowCascadeCount() const { return shadowCascadeCount; }
    void SetShadowCascadeCount(int value);
    // Side of the shadow map in texels; fixed by the settings file (its size class).
    int MainLightShadowmapResolution() const { return mainLightShadowmapResolution; }
    // A copy of the opaque picture for transparent materials, when the settings offer it.
    bool HasOpaqueTextureOption() const { return supportsOpaqueTexture; }
    bool OpaqueTexture() const { return opaqueTexture; }
    void SetOpaqueTexture(bool value) { opaqueTexture = value && supportsOpaqueTexture; }

    template <class Archive> void Fields(Archive& ar) {
        ar("renderScale", renderScale);
        ar("msaaSampleCount", msaaSampleCount);
        ar("shadowDistance", shadowDistance);
        ar("shadowCascadeCount", shadowCascadeCount);
        ar("mainLightShadowmapResolution", mainLightShadowmapResolution);
        ar("supportsOpaqueTexture", supportsOpaqueTexture);
        ar("opaqueTexture", opaqueTexture);
    }
    // Brings every value into its range (after reading a file).
    void Sanitize();

    static std::shared_ptr<RenderPipelineSettings> Read(const ResourceFile& file);

private:
    float renderScale = 1.0f;
    int msaaSampleCount = 1;
    float shadowDistance = 64.0f;
    int shadowCascadeCount = 1;
    int mainLightShadowmapResolution = 2048;
    bool supportsOpaqueTexture = true;
    bool opaqueTexture = false;
};

}  // namespace Engine
