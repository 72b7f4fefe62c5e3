#include "engine/ui/Raycaster.h"

#include <algorithm>

namespace Engine {
namespace {

std::vector<Ref<Raycaster>>& Registered() {
    static std::vector<Ref<Raycaster>> registered;
    return registered;
}

}  // namespace

void Raycaster::OnEnable() {
    auto& list = Registered();
    std::erase_if(list, [this](const Ref<Raycaster>& r) { return !r || r.Get() == this; });
    list.emplace_back(this);
}

void Raycaster::OnDisable() {
    std::erase_if(Registered(), [this](const Ref<Raycaster>& r) { return !r || r.Get() == this; });
}

std::vector<Raycaster*> Raycaster::All() {
    std::vector<Raycaster*> all;
    for (const Ref<Raycaster>& r : Registered())
        if (Raycaster* raycaster = r.Get(); raycaster && raycaster->IsActiveAndEnabled()) all.push_back(raycaster);
    std::stable_sort(all.begin(), all.end(), [](const Raycaster* a, const Raycaster* b) { return a->Priority() > b->Priority(); });
    return all;
}

}  // namespace Engine
