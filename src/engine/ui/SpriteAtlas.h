#pragma once
// Pages of one texture size that small sprites share, so that the interface draws many of them in
// one call. Each sprite sits in a shelf with a one-pixel rim that repeats its edge pixels, so
// linear filtering at its border never picks up a neighbour. Larger pictures keep a texture of
// their own.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ui/Sprite.h"

namespace Engine {

class SpriteAtlas {
public:
    static constexpr int PageSize = 1024;
    static constexpr int MaxPackedSide = 512;

    static SpriteAtlas& Shared();

    // A sprite of these pixels (RGBA, row 0 on top), on a shared page when it is small enough.
    std::shared_ptr<Sprite> Add(const std::uint8_t* rgba, int width, int height, Vector4 border = Vector4(0.0f));
    // Starts with no pages; sprites made before keep theirs.
    void Reset() { pages.clear(); }
    int PageCount() const { return static_cast<int>(pages.size()); }

private:
    struct Page {
        std::shared_ptr<UiTexture> texture;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
    };
    // The page and the corner (of the rimmed block) where a block of this size goes.
    Page& Place(int blockWidth, int blockHeight, int& x, int& y);

    std::vector<Page> pages;
};

}  // namespace Engine
