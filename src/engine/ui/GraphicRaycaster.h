#pragma once
// The raycaster of a canvas: a pointer over a graphic that takes hits answers with that graphic's
// object, topmost first (the reverse of drawing order). It is asked before the full-screen input
// handler (a higher priority, and canvases with a higher sorting order first), so a press on a
// button reaches the button and never the game behind it. Nothing outside the screen's
// [0, width) × [0, height) and nothing on a disabled canvas takes a hit.

#include "engine/ui/Raycaster.h"

namespace Engine {

class GraphicRaycaster final : public Raycaster {
public:
    // Above every full-screen raycaster; canvases add their sorting order.
    static constexpr int BasePriority = 1000;

    void Query(const PointerEventData& pointer, std::vector<RaycastResult>& results) override;
    Camera* EventCamera() const override { return nullptr; }
    int Priority() const override;
};

}  // namespace Engine
