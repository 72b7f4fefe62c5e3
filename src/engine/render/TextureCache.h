#pragma once
// GPU copies of the materials' textures: a material's texture path is looked up once per change
// of the material, its pixels uploaded the first time they are drawn and again only after they
// changed. A material without a texture, or whose texture is missing or unreadable, draws with a
// plain white one (its colour alone); the missing one is logged once, with the material's name.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlTexture.h"

namespace Engine {

class TextureCache {
public:
    // The texture to draw `material` with; never null once the first call made the white one.
    const Gl::Texture& Get(const Material& material);
    // Lookups of materials not drawn this frame, and copies of textures nothing holds any more,
    // are dropped.
    void EndFrame();
    int Uploads() const { return uploads; }

private:
    struct Entry {
        std::weak_ptr<Texture2D> source;
        std::uint64_t version = 0;
        Gl::Texture gpu;
    };
    struct Lookup {
        bool resolved = false;
        std::uint64_t materialVersion = 0;
        std::string path;
        std::shared_ptr<Texture2D> texture;  // null: missing, drawn white
        bool usedThisFrame = false;
    };

    Gl::Texture white;
    std::unordered_map<const Material*, Lookup> lookups;
    std::unordered_map<const Texture2D*, Entry> entries;
    std::unordered_set<std::string> reported;
    int uploads = 0;
};

}  // namespace Engine
