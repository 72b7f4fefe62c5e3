/*
 * Resolves a material to a GPU texture in two steps: material to loaded texture, then texture to
 * uploaded copy. Materials that share a texture therefore share one upload. EndFrame has to run
 * once after a frame's draws, since it relies on the marks Get leaves.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace Engine {

const Gl::Texture& TextureCache::Get(const Material& material) {
    if (!white.Id()) {
        const std::uint8_t pixel[4] = {255, 255, 255, 255};
        white.Upload(1, 1, pixel);
    }
    if (material.Texture().empty()) return white;

    // Materials are looked up by address: a different material at a freed one's address has
    // its own version and path, so a stale lookup is redone.
    Lookup& lookup = lookups[&material];
    lookup.usedThisFrame = true;
    if (!lookup.resolved || lookup.materialVersion != material.Version() || lookup.path != material.Texture()) {
        lookup.resolved = true;
        lookup.materialVersion = material.Version();
        lookup.path = material.Texture();
        lookup.texture = Resources::Load<Texture2D>(lookup.path);
        // The insert succeeds only the first time, so a path stays reported even after its lookup
        // is dropped.
        if (!lookup.texture && reported.insert(lookup.path).second)
            Log::Error("Material " + material.Name() + ": texture " + lookup.path +
                       " is missing or not a readable PNG; drawn in its colour");
    }
    if (!lookup.texture) return white;

    Entry& entry = entries[lookup.texture.get()];
    // Comparing the locked source catches a new texture allocated at a freed one's address.
    if (!entry.gpu.Id() || entry.source.lock() != lookup.texture || entry.version != lookup.texture->Version()) {
        entry.source = lookup.texture;
        entry.version = lookup.texture->Version();
        entry.gpu.Upload(lookup.texture->Width(), lookup.texture->Height(), lookup.texture->Pixels());
        ++uploads;
    }
    return entry.gpu;
}

// Lookups go first because they hold textures alive; a texture released here can then expire and
// lose its GPU copy in the same call. The upload count restarts, so it must be read before this.
void TextureCache::EndFrame() {
    for (auto it = lookups.begin(); it != lookups.end();) {
        if (!it->second.usedThisFrame) {
            it = lookups.erase(it);
        } else {
            it->second.usedThisFrame = false;
            ++it;
        }
    }
    for (auto it = entries.begin(); it != entries.end();) it = it->second.source.expired() ? entries.erase(it) : std::next(it);
    uploads = 0;
}

}  // namespace Engine
