/*
 * Blends the ratios of the screen's width and height to the reference into one scale.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

float CanvasScaler::ScaleFactor(const Vector2& screenSize) const {
    const bool usable = std::isfinite(referenceResolution.x) && std::isfinite(referenceResolution.y) &&
                        referenceResolution.x > 0.0f && referenceResolution.y > 0.0f && screenSize.x > 0.0f &&
                        screenSize.y > 0.0f && std::isfinite(matchWidthOrHeight);
    if (!usable) {
        // The flag is shared by all scalers, so only the first unusable one is named in the log.
        static bool logged = false;
        if (!logged)
            Log::Warning(fmt::format("CanvasScaler on {}: reference resolution {} x {} for a {} x {} screen is unusable; "
                                     "the canvas is not scaled",
                                     Owner().Name(), referenceResolution.x, referenceResolution.y, screenSize.x,
                                     screenSize.y));
        logged = true;
        return 1.0f;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // A 2160 x 1920 screen with a 1080 x 1920 reference gives the logs 1 and 0. A match of 0.5
    // then yields 2^0.5, about 1.41, where a plain average of the ratios would give 1.5.
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace Engine
