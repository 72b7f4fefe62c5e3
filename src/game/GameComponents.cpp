#include "game/GameComponents.h"

#include "engine/core/Resources.h"
#include "game/LevelTableAsset.h"
#include "parvo/ParvoComponents.h"

void RegisterGameComponents() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Parvo::RegisterParvoComponents();

    Engine::Resources::RegisterLoader<LevelTableAsset>({".asset"}, &LevelTableAsset::Read);
}
