/*
 * Reads the renderer's quality settings from JSON and forces each number into a usable range. Read
 * parses the file, fills the fields directly and then calls Sanitize, which passes the values
 * through the same setters that code uses.
 */
#include "engine/render/RenderPipelineSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldArchive.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace Engine {

void RenderPipelineSettings::SetRenderScale(float value) {
    // NaN, infinity, 0 and negative values fall back to 1, while 3 is cut to 2.
    renderScale = std::isfinite(value) && value > 0.0f ? std::min(value, 2.0f) : 1.0f;
}

void RenderPipelineSettings::SetMsaaSampleCount(int value) {
    // Unsupported counts are not rounded to a neighbour: 8 becomes 1, not 4.
    msaaSampleCount = value == 2 || value == 4 ? value : 1;
}

void RenderPipelineSettings::SetShadowDistance(float value) {
    // A distance of 0 makes the scene renderer skip its shadow pass.
    shadowDistance = std::isfinite(value) ? std::max(value, 0.0f) : 0.0f;
}

void RenderPipelineSettings::SetShadowCascadeCount(int value) { shadowCascadeCount = value >= 2 ? 2 : 1; }

void RenderPipelineSettings::Sanitize() {
    SetRenderScale(renderScale);
    SetMsaaSampleCount(msaaSampleCount);
    SetShadowDistance(shadowDistance);
    SetShadowCascadeCount(shadowCascadeCount);
    mainLightShadowmapResolution = std::clamp(mainLightShadowmapResolution, 64, 8192);
    // Setting the flag to itself drops it when the file does not support the option.
    SetOpaqueTexture(opaqueTexture);
}

std::shared_ptr<RenderPipelineSettings> RenderPipelineSettings::Read(const ResourceFile& file) {
    JsonParseResult parsed = Json::Parse(file.bytes, file.file);
    if (!parsed.document) {
        Log::Error("Render pipeline " + parsed.error);
        return nullptr;
    }
    auto settings = std::make_shared<RenderPipelineSettings>();
    const FieldReadResult result = ReadFields(*parsed.document, *settings, {.reportUnknownKeys = true});
    // Field errors are logged but do not reject the file; only a failed parse returns null.
    for (const std::string& error : result.errors) Log::Error("Render pipeline " + error);
    for (const std::string& warning : result.warnings) Log::Warning("Render pipeline " + warning);
    settings->Sanitize();
    return settings;
}

}  // namespace Engine
