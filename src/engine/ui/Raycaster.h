#pragma once
// A component the event system asks what lies under a pointer. Enabled raycasters on active
// objects are asked in order of Priority() (higher first; canvas widgets sit above full-screen
// catch-alls), then of enabling. Every one is asked, even after another has answered.

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace Engine {

class Camera;

class Raycaster : public Component {
public:
    // Appends hits, nearest first, to `results` (which may already hold hits of earlier raycasters).
    virtual void Query(const PointerEventData& pointer, std::vector<RaycastResult>& results) = 0;
    virtual Camera* EventCamera() const = 0;
    virtual int Priority() const { return 0; }

    // Derived classes that override these call them.
    void OnEnable() override;
    void OnDisable() override;

    // The enabled raycasters in query order.
    static std::vector<Raycaster*> All();
};

}  // namespace Engine
