#pragma once
// Pixels the UI draws from: sprite sheets, glyph atlases, the white texture of plain quads.
// RGBA, 8 bits per channel, row 0 at the top. The renderer uploads a texture again whenever its
// version has changed (a glyph atlas grows as text asks for new characters).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class UiTexture {
public:
    UiTexture(int width, int height) : width(width), height(height), pixels(std::size_t(width) * height * 4, 0) {}

    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }
    std::uint8_t* Pixel(int x, int y) { return &pixels[(std::size_t(y) * width + x) * 4]; }
    const std::uint8_t* Pixel(int x, int y) const { return &pixels[(std::size_t(y) * width + x) * 4]; }
    std::uint64_t Version() const { return version; }
    void Touch() { ++version; }

    // One opaque white pixel: plain quads and graphics whose picture is missing draw with it.
    static const std::shared_ptr<UiTexture>& White();

private:
    int width, height;
    std::vector<std::uint8_t> pixels;
    std::uint64_t version = 1;
};

}  // namespace Engine
