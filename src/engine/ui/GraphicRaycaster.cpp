/*
 * Answers pointer queries for one canvas by testing its graphics from last drawn to first, and
 * appends every hit, not just the topmost, to the shared result list.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Engine {

int GraphicRaycaster::Priority() const {
    const Canvas* canvas = Owner().GetComponent<Canvas>();
    // A sorting order of 5 gives 1005.
    return BasePriority + (canvas ? canvas->sortingOrder : 0);
}

void GraphicRaycaster::Query(const PointerEventData& pointer, std::vector<RaycastResult>& results) {
    const Canvas* canvas = Owner().GetComponent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    const Vector2 p = pointer.position;
    if (p.x < 0.0f || p.y < 0.0f || p.x >= Screen::Width() || p.y >= Screen::Height()) return;

    const Vector2 canvasPoint = canvas->ScreenToCanvasPoint(p);
    const std::vector<Graphic*> graphics = canvas->GraphicsInDrawOrder();
    // The test runs before the decrement, so the unsigned index stops at 0 and an empty list is
    // skipped.
    for (std::size_t i = graphics.size(); i-- > 0;) {
        const Graphic* graphic = graphics[i];
        if (!graphic->raycastTarget || !graphic->HitTest(canvasPoint)) continue;
        RaycastResult hit;
        hit.gameObject = Ref<GameObject>(graphic->GetGameObject());
        hit.module = Ref<Raycaster>(this);
        // Hits already in the list are counted too, so indices run on across raycasters, while
        // depth is the place in this canvas's drawing order.
        hit.index = static_cast<int>(results.size());
        hit.depth = static_cast<int>(i);
        hit.sortingOrder = canvas->sortingOrder;
        hit.screenPosition = p;
        results.push_back(hit);
    }
}

}  // namespace Engine
