#pragma once
// A material's picture: 8-bit RGBA pixels, top row first, read from a PNG file under the asset
// folders ("Textures/Ground" → Textures/Ground.png) or made in code. The renderer puts it on the
// GPU the first time a material draws with it, and again only after Pixels() changed.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Resource.h"

namespace Engine {

struct ResourceFile;

class Texture2D final : public Resource {
public:
    Texture2D(int width, int height, std::vector<std::uint8_t> rgba);
    const char* TypeName() const override { return "Texture2D"; }

    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<std::uint8_t>& Pixels() const { return rgba; }
    // Replaces the pixels (same size); counts as a change.
    void SetPixels(std::vector<std::uint8_t> pixels);
    std::uint64_t Version() const { return version; }

    // A PNG file's pixels; null (logged with the file and the reason) when it does not decode.
    static std::shared_ptr<Texture2D> Decode(const ResourceFile& file);

private:
    int width, height;
    std::vector<std::uint8_t> rgba;
    std::uint64_t version = 0;
};

}  // namespace Engine
