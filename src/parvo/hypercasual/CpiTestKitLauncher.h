#pragma once
// Makes sure one install test kit runs: when its scene starts and none exists, one is created from
// its template as a root object, which stays across level and lighting-scene changes.

#include "engine/core/Component.h"

namespace Parvo::HyperCasual {

class CpiTestKitLauncher final : public Engine::Component {
public:
    CpiTestKitLauncher() { SetHooks(Engine::Hook::Start); }
    void OnStart() override;
};

}  // namespace Parvo::HyperCasual
