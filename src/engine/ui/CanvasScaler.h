#pragma once
// Scales a screen-space canvas with the screen: the canvas keeps the reference resolution's
// proportions in canvas units, matched to the screen's width (0), height (1) or a blend
// between the two in log space. The scale is uniform, so a canvas unit is square on screen.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class CanvasScaler final : public Component {
public:
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;  // 0 = width, 1 = height

    template <class Archive> void Fields(Archive& ar) {
        ar("referenceResolution", referenceResolution);
        ar("matchWidthOrHeight", matchWidthOrHeight);
    }

    // Screen pixels per canvas unit on a screen of this size; 1 when the reference is unusable
    // (zero, negative or not finite), which is logged once.
    float ScaleFactor(const Vector2& screenSize) const;
};

}  // namespace Engine
