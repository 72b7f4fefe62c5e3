/*
 * Packs small pictures into shared pages, row by row on shelves. Add sends oversized or empty
 * pictures to a texture of their own; for the rest it asks Place for a corner, then copies the
 * pixels with their rim.
 */
#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cstring>

namespace Engine {

SpriteAtlas& SpriteAtlas::Shared() {
    static SpriteAtlas atlas;
    return atlas;
}

SpriteAtlas::Page& SpriteAtlas::Place(int blockWidth, int blockHeight, int& x, int& y) {
    for (Page& page : pages) {
        // The shelf is full to the right, so the next one starts above its tallest block's far
        // edge, at x 0.
        if (page.shelfX + blockWidth > PageSize) {
            page.shelfX = 0;
            page.shelfY += page.shelfHeight;
            page.shelfHeight = 0;
        }
        if (page.shelfY + blockHeight > PageSize) continue;
        x = page.shelfX;
        y = page.shelfY;
        page.shelfX += blockWidth;
        page.shelfHeight = std::max(page.shelfHeight, blockHeight);
        return page;
    }
    // The new page already counts this block as the first on its shelf.
    pages.push_back({std::make_shared<UiTexture>(PageSize, PageSize), blockWidth, 0, blockHeight});
    x = y = 0;
    return pages.back();
}

std::shared_ptr<Sprite> SpriteAtlas::Add(const std::uint8_t* rgba, int width, int height, Vector4 border) {
    if (width > MaxPackedSide || height > MaxPackedSide || width <= 0 || height <= 0) {
        // An empty picture still gets a texture of at least 1 × 1.
        auto texture = std::make_shared<UiTexture>(std::max(width, 1), std::max(height, 1));
        if (width > 0 && height > 0) std::memcpy(texture->Pixel(0, 0), rgba, std::size_t(width) * height * 4);
        return Sprite::FromTexture(std::move(texture), border);
    }
    int x = 0, y = 0;
    // Two extra pixels each way hold the rim.
    Page& page = Place(width + 2, height + 2, x, y);
    UiTexture& texture = *page.texture;
    // Rows of the block: the picture's rows with their edge pixels repeated, the first and last
    // repeated once more above and below.
    for (int row = -1; row <= height; ++row) {
        const std::uint8_t* source = rgba + std::size_t(std::clamp(row, 0, height - 1)) * width * 4;
        std::uint8_t* target = texture.Pixel(x, y + 1 + row);
        std::memcpy(target, source, 4);
        std::memcpy(target + 4, source, std::size_t(width) * 4);
        std::memcpy(target + (width + 1) * 4, source + (width - 1) * 4, 4);
    }
    texture.Touch();
    // Leaves the rim out: a block at 0, 0 has its picture at 1, 1.
    const Rect pixelRect{float(x + 1), float(y + 1), float(width), float(height)};
    return std::make_shared<Sprite>(page.texture, pixelRect, border);
}

}  // namespace Engine
