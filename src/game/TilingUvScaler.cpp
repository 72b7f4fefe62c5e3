/*
 * Sets a texture's repeat counts from the object's size: scale 10 by 4 with tileSize 2 gives 5 by
 * 2.
 */
#include "game/TilingUvScaler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

void TilingUvScaler::OnStart() {
    Engine::Renderer* renderer = Owner().GetComponent<Engine::Renderer>();
    if (!renderer || tileSize == 0.0f) return;
    const Engine::Vector3 scale = GetTransform().LocalScale();
    renderer->Material()->SetTextureScale({scale.x / tileSize, scale.z / tileSize});
}
