#pragma once
// GPU copies of meshes, uploaded when a mesh is first drawn and again only after it changed
// (a cut piece's new mesh the frame it appears; particles every frame, into the same buffers,
// their fixed index list only once). Copies of meshes that no longer exist are dropped at the
// end of the frame.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Bounds.h"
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
    std::uint64_t indexVersion = ~std::uint64_t{0};  // none uploaded yet
    std::unique_ptr<Gl::GpuMesh> gpu;
    std::vector<GpuSubMesh> subMeshes;
    // The box of the uploaded positions, for culling; meshes of an explicit vertex layout
    // (particles, whose positions the shader places) have none and are always drawn.
    bool hasBounds = false;
    Bounds bounds;
    bool usedThisFrame = false;
};

class MeshCache {
public:
    // The GPU copy, current with the mesh; null for a mesh without vertices.
    const CachedMesh* Get(const std::shared_ptr<Mesh>& mesh);
    void EndFrame();
    void Clear() { entries.clear(); }

    int UploadsThisFrame() const { return uploads; }
    // Of those, the uploads that sent the index list too (a streamed mesh sends its list once).
    int IndexUploadsThisFrame() const { return indexUploads; }
    // Buffer (re)allocations since the cache was made: a steady scene adds none per frame.
    int Allocations() const;

private:
    struct ChannelVertex {
        Vector3 position;
        Vector3 normal;
        Vector2 uv;
        Color32 color;
    };

    void Upload(const Mesh& mesh, CachedMesh& entry);
    void UploadVertices(const Mesh& mesh, CachedMesh& entry);
    void UploadIndices(const Mesh& mesh, CachedMesh& entry);

    std::unordered_map<const Mesh*, CachedMesh> entries;
    int uploads = 0;
    int indexUploads = 0;
    int droppedAllocations = 0;
    // Kept between uploads, so that a large mesh does not allocate anew each time.
    std::vector<ChannelVertex> vertexScratch;
    std::vector<std::uint32_t> indexScratch;
};

}  // namespace Engine
