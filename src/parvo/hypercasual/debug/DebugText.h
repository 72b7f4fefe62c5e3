#pragma once
// Text drawn from a 16 × 16 glyph atlas, one fixed-width cell per byte (cell column = code mod 16,
// row = code div 16, row 0 at the atlas top), over a background in `backGroundColor` that samples
// the atlas's solid cell. Without an atlas it uses the one the build generates; the mesh is
// rebuilt when the text changes.

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace Parvo::HyperCasual {

class DebugText final : public Engine::Graphic {
public:
    static constexpr const char* defaultAtlasPath = "Parvo/Sprites/DebugFont";

    // Designer settings.
    std::shared_ptr<Engine::Sprite> fontTexture;
    Engine::Color backGroundColor{0.0f, 0.0f, 0.0f, 0.5f};
    int charWidth = 16;
    int charSpace = 1;
    int lineHeight = 36;
    int margin = 8;

    template <class Archive> void Fields(Archive& ar) {
        GraphicFields(ar);
        ar("fontTexture", fontTexture);
        ar("backGroundColor", backGroundColor);
        ar("text", text);
        ar("charWidth", charWidth);
        ar("charSpace", charSpace);
        ar("lineHeight", lineHeight);
        ar("margin", margin);
    }

    const std::string& Text() const { return text; }
    void SetText(std::string value);

    void PopulateMesh(Engine::UiMesh& mesh) const override;
    std::shared_ptr<const Engine::UiTexture> MainTexture() const override;

private:
    const Engine::Sprite* Atlas() const;
    void Rebuild(Engine::UiMesh& mesh) const;

    std::string text;
    mutable Engine::UiMesh cached;  // in local units, rebuilt when dirty
    mutable bool dirty = true;
    mutable Engine::Rect cachedRect;
    mutable Engine::Color cachedColor;
};

}  // namespace Parvo::HyperCasual
