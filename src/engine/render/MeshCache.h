#pragma once
// GPU copies of meshes, uploaded when a mesh is first drawn and again only after it changed
// (a cut piece's new mesh the frame it appears; particles every frame, into the same buffers).
// Copies of meshes that no longer exist are dropped at the end of the frame.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Mesh.h"
#include "engine/render/gl/GlMesh.h"

namespace Engine {

struct GpuSubMesh {
    GLenum mode = GL_TRIANGLES;
    std::size_t indexStart = 0;
    std::size_t indexCount = 0;
};

struct CachedMesh {
    std::weak_ptr<Mesh> source;
    std::uint64_t version = 0;
    std::unique_ptr<Gl::GpuMesh> gpu;
    std::vector<GpuSubMesh> subMeshes;
    bool usedThisFrame = false;
};

class MeshCache {
public:
    // The GPU copy, current with the mesh; null for a mesh without vertices.
    const CachedMesh* Get(const std::shared_ptr<Mesh>& mesh);
    void EndFrame();
    void Clear() { entries.clear(); }

    int UploadsThisFrame() const { return uploads; }
    // Buffer (re)allocations since the cache was made: a steady scene adds none per frame.
    int Allocations() const;

private:
    void Upload(const Mesh& mesh, CachedMesh& entry);

    std::unordered_map<const Mesh*, CachedMesh> entries;
    int uploads = 0;
    int droppedAllocations = 0;
};

}  // namespace Engine
