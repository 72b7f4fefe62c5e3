#pragma once
// Triangles of UI graphics. A graphic builds its mesh in canvas units (origin at the canvas's
// lower-left, y up); the draw list a canvas hands the renderer holds screen pixels (origin at the
// bottom-left) and one draw command per run of triangles that share a texture, in drawing order
// (later commands draw over earlier ones).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiTexture.h"

namespace Engine {

struct UiVertex {
    Vector2 position{0.0f};
    Vector2 uv{0.0f};  // texture coordinates, v = 0 at the texture's top row
    Color color;
};

struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Corners in the order lower-left, upper-left, upper-right, lower-right.
    void AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], const Color& color) {
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color});
        for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(first + i);
    }
};

struct UiDrawCommand {
    std::shared_ptr<const UiTexture> texture;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct UiDrawList {
    UiMesh mesh;
    std::vector<UiDrawCommand> commands;
};

}  // namespace Engine
