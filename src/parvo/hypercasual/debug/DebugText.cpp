#include "parvo/hypercasual/debug/DebugText.h"

#include "engine/core/Resources.h"
#include "engine/ui/RectTransform.h"

namespace Parvo::HyperCasual {
namespace {

// The atlas cell that is solid white, sampled in its middle for the background (fractions of
// the atlas from its top-left).
constexpr Engine::Vector2 solidCell{0.96875f, 0.53125f};

}  // namespace

void DebugText::SetText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    dirty = true;
}

const Engine::Sprite* DebugText::Atlas() const {
    if (fontTexture) return fontTexture.get();
    static const std::shared_ptr<Engine::Sprite> generated = Engine::Resources::Load<Engine::Sprite>(defaultAtlasPath);
    return generated.get();
}

std::shared_ptr<const Engine::UiTexture> DebugText::MainTexture() const {
    const Engine::Sprite* atlas = Atlas();
    return atlas ? atlas->Texture() : nullptr;
}

void DebugText::PopulateMesh(Engine::UiMesh& mesh) const {
    const Engine::RectTransform* rect = GetRectTransform();
    if (!rect) return;
    const Engine::Rect r = rect->GetRect();
    if (dirty || r != cachedRect || color != cachedColor) {
        cachedRect = r;
        cachedColor = color;
        Rebuild(cached);
        dirty = false;
    }
    const glm::mat3 m = rect->LocalToCanvasMatrix();
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (Engine::UiVertex v : cached.vertices) {
        v.position = Engine::Vector2(m * Engine::Vector3(v.position, 1.0f));
        mesh.vertices.push_back(v);
    }
    for (std::uint32_t i : cached.indices) mesh.indices.push_back(first + i);
}

// In local units: the background over the whole rectangle, then one quad per character, from
// the top-left inside the margin.
void DebugText::Rebuild(Engine::UiMesh& mesh) const {
    mesh.Clear();
    // Atlas fractions from the top-left to texture coordinates (the atlas may share a texture).
    const Engine::Sprite* atlas = Atlas();
    const auto uv = [atlas](float u, float v) { return atlas ? atlas->Uv({u, 1.0f - v}) : Engine::Vector2(u, v); };
    const Engine::Vector2 solidUv = uv(solidCell.x, solidCell.y);
    const Engine::Rect r = cachedRect;
    const Engine::Vector2 lo = r.Min(), hi = r.Max();
    mesh.AddQuad({{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}}, {solidUv, solidUv, solidUv, solidUv},
                 backGroundColor);

    const float startX = lo.x + margin;
    float x = startX, y = hi.y - margin;
    const float w = static_cast<float>(charWidth), h = 2.0f * w;
    constexpr float cell = 1.0f / 16.0f;
    for (const char ch : text) {
        const auto code = static_cast<unsigned char>(ch);
        if (code == '\n') {
            y -= lineHeight;
            x = startX;
            continue;
        }
        if (code > ' ') {
            const float u = (code % 16) * cell, v = (code / 16) * cell;
            mesh.AddQuad({{x, y - h}, {x, y}, {x + w, y}, {x + w, y - h}},
                         {uv(u, v + cell), uv(u, v), uv(u + cell, v), uv(u + cell, v + cell)}, color);
        }
        x += w + charSpace;
    }
}

}  // namespace Parvo::HyperCasual
