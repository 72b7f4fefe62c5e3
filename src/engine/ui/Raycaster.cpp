#include "engine/ui/Raycaster.h"

#include <algorithm>

#include "engine/core/World.h"

namespace Engine {
namespace {

std::vector<Ref<Component>>& Registered() { return World::Listed<Raycaster>(); }

}  // namespace

void Raycaster::OnEnable() {
    auto& list = Registered();
    std::erase_if(list, [this](const Ref<Component>& r) { return !r || r.Get() == this; });
    list.emplace_back(this);
}

void Raycaster::OnDisable() {
    std::erase_if(Registered(), [this](const Ref<Component>& r) { return !r || r.Get() == this; });
}

std::vector<Raycaster*> Raycaster::All() {
    std::vector<Raycaster*> all;
    for (const Ref<Component>& r : Registered())
        if (auto* raycaster = static_cast<Raycaster*>(r.Get()); raycaster && raycaster->IsActiveAndEnabled())
            all.push_back(raycaster);
    std::stable_sort(all.begin(), all.end(), [](const Raycaster* a, const Raycaster* b) { return a->Priority() > b->Priority(); });
    return all;
}

}  // namespace Engine
