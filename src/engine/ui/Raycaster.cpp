/*
 * Keeps the enabled raycasters in a World list and hands out a sorted copy of it.
 */
#include "engine/ui/Raycaster.h"

#include <algorithm>

#include "engine/core/World.h"

namespace Engine {

void Raycaster::OnEnable() { World::AddToList<Raycaster>(this); }

void Raycaster::OnDisable() { World::RemoveFromList<Raycaster>(this); }

std::vector<Raycaster*> Raycaster::All() {
    std::vector<Raycaster*> all = World::Listed<Raycaster>();
    // Stable, so equal priorities keep the list's order.
    std::stable_sort(all.begin(), all.end(), [](const Raycaster* a, const Raycaster* b) { return a->Priority() > b->Priority(); });
    return all;
}

}  // namespace Engine
