/*
 * Builds the shared one-pixel white texture on the first call; later calls return that same
 * object.
 */
#include "engine/ui/UiTexture.h"

namespace Engine {

const std::shared_ptr<UiTexture>& UiTexture::White() {
    static const std::shared_ptr<UiTexture> white = [] {
        auto texture = std::make_shared<UiTexture>(1, 1);
        std::uint8_t* p = texture->Pixel(0, 0);
        p[0] = p[1] = p[2] = p[3] = 255;
        return texture;
    }();
    return white;
}

}  // namespace Engine
