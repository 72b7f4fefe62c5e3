#pragma once
// Makes a stretched floor or wall texture repeat at a fixed size: when the scene starts, the
// renderer's own material gets the texture scale (local scale x ÷ tileSize, z ÷ tileSize). It
// runs after the code that created its object, so it copies the material that the level's
// material set has already put in place.

#include "engine/core/Component.h"

class TilingUvScaler final : public Engine::Component {
public:
    float tileSize = 1.0f;  // world units covered by one texture repeat

    template <class Archive> void Fields(Archive& ar) { ar("tileSize", tileSize); }

    TilingUvScaler() { SetHooks(Engine::Hook::Start); }
    void OnStart() override;
};
