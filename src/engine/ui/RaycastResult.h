#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class Raycaster;

// One answer of a raycaster to "what lies under this pointer".
struct RaycastResult {
    Ref<GameObject> gameObject;  // the target
    Ref<Raycaster> module;       // the raycaster that answered
    float distance = 0.0f;
    int index = 0;  // position in the result list when it was added
    Vector3 worldPosition{0.0f};
    Vector3 worldNormal{0.0f};
    Vector2 screenPosition{0.0f};
    int depth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    int displayIndex = 0;

    bool IsValid() const { return module && gameObject; }
};

}  // namespace Engine
