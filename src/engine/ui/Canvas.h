#pragma once
// A screen-space canvas: the root of a tree of UI rectangles and graphics that covers the whole
// screen. A CanvasScaler on the same object sets how many screen pixels a canvas unit takes.
// Canvases draw in order of sortingOrder (then of enabling), each drawing its graphics in
// hierarchy order, so later siblings lie on top. A disabled canvas draws nothing and takes no
// pointer hits.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiMesh.h"

namespace Engine {

class Graphic;

class Canvas final : public Component {
public:
    int sortingOrder = 0;

    template <class Archive> void Fields(Archive& ar) { ar("sortingOrder", sortingOrder); }

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The canvas in canvas units (the screen divided by the scale factor).
    Vector2 Size() const;
    Vector2 ScreenToCanvasPoint(const Vector2& pixel) const { return pixel / ScaleFactor(); }
    Vector2 CanvasToScreenPoint(const Vector2& canvasPoint) const { return canvasPoint * ScaleFactor(); }

    // The enabled graphics on active objects of this canvas, in drawing order. Objects under a
    // nested canvas belong to that canvas.
    std::vector<Graphic*> GraphicsInDrawOrder() const;
    // Appends this canvas's triangles to `list`; nothing when the canvas is not active and enabled.
    void BuildDrawList(UiDrawList& list) const;

    // Active, enabled canvases in drawing order.
    static std::vector<Canvas*> All();
    // Every canvas's triangles, in drawing order, for one screen: built by the renderer as it
    // draws a frame, after the frame steps have moved things, so a frame nobody draws (headless
    // play) builds none.
    static UiDrawList BuildScreenDrawList();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
