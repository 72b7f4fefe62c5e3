#pragma once
// Which render pipeline settings the renderer uses. Applying settings again after changing
// them is how a change takes effect; until some settings are applied the renderer uses its
// defaults (render scale 1, no MSAA, one cascade, 64 units of shadow, a 2048 map).

#include <memory>

#include "engine/render/RenderPipelineSettings.h"

namespace Engine {

class Graphics {
public:
    static void SetActivePipeline(std::shared_ptr<RenderPipelineSettings> settings);
    // Never null.
    static const std::shared_ptr<RenderPipelineSettings>& ActivePipeline();
    // Counts SetActivePipeline calls, so the renderer rebuilds its targets only after one.
    static std::uint64_t PipelineVersion();
    // Back to the defaults (tests).
    static void Reset();
};

}  // namespace Engine
