#pragma once
// The lighting environment of the active scene: the ambient light every lit surface gets and
// the colour behind everything. The active lighting scene sets it; the game scene's defaults
// hold until one does.

#include "engine/core/Math.h"

namespace Engine {

struct RenderSettings {
    Color ambient{0.45f, 0.45f, 0.5f, 1.0f};
    Color background{0.62f, 0.72f, 0.85f, 1.0f};

    static RenderSettings& Current();
    static void Reset() { Current() = RenderSettings{}; }
};

}  // namespace Engine
