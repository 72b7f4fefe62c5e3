/*
 * Checks that a floor's texture scale becomes its x and z scale divided by tileSize, on a material
 * of the renderer's own.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/TilingUvScaler.h"

using namespace Engine;

using TilingUvScalerTest = EngineTest;

TEST_F(TilingUvScalerTest, ScalesTheRenderersOwnMaterialAtStart) {
    const auto shared = std::make_shared<Material>("Ground");
    // In the second case 24 / 4 = 6 and 40 / 4 = 10.
    const struct { Vector3 scale; float tileSize; Vector2 expected; } cases[] = {
        {{4, 1, 2}, 1.0f, {4, 2}},
        {{24, 1, 40}, 4.0f, {6, 10}},
    };
    for (const auto& c : cases) {
        GameObject* floor = GameObject::Create("Floor");
        floor->GetTransform().SetLocalScale(c.scale);
        auto* renderer = floor->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(shared);
        floor->AddComponent<TilingUvScaler>()->tileSize = c.tileSize;
        // The scaling is done within this frame, so the material and tileSize are set before it.
        RunFrames(1);
        EXPECT_EQ(renderer->MaterialFor(0)->TextureScale(), c.expected);
        // Compares pointers: the renderer must now hold a different material object.
        EXPECT_NE(renderer->MaterialFor(0), shared);
    }
    EXPECT_EQ(shared->TextureScale(), Vector2(1, 1));  // other floors keep theirs
}
