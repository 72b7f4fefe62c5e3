/*
 * Holds the active pipeline settings and a change counter in one function-local static. Setting or
 * resetting replaces the pointer and raises the counter, so a reader can compare it with the value
 * it last saw.
 */
#include "engine/render/Graphics.h"

namespace Engine {
namespace {

struct GraphicsState {
    std::shared_ptr<RenderPipelineSettings> active = std::make_shared<RenderPipelineSettings>();
    std::uint64_t version = 0;
};

GraphicsState& State() {
    static GraphicsState state;
    return state;
}

}  // namespace

void Graphics::SetActivePipeline(std::shared_ptr<RenderPipelineSettings> settings) {
    // Null selects fresh defaults, which keeps ActivePipeline non-null.
    State().active = settings ? std::move(settings) : std::make_shared<RenderPipelineSettings>();
    ++State().version;
}

const std::shared_ptr<RenderPipelineSettings>& Graphics::ActivePipeline() { return State().active; }

std::uint64_t Graphics::PipelineVersion() { return State().version; }

void Graphics::Reset() {
    State().active = std::make_shared<RenderPipelineSettings>();
    ++State().version;
}

}  // namespace Engine
