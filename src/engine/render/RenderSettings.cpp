/*
 * Keeps one shared settings object, created on first use.
 */
#include "engine/render/RenderSettings.h"

namespace Engine {

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings;
    return settings;
}

}  // namespace Engine
