/*
 * Keeps one GPU copy per mesh and brings it up to date on request. Get uploads the vertices when
 * the mesh's version changed, and the indices only when their own version did. Meshes with channel
 * arrays are interleaved into one fixed layout; the others send stream 0 as raw bytes. EndFrame
 * closes each frame: it drops copies whose mesh is gone and resets the per-frame counts.
 */
#include "engine/render/MeshCache.h"

namespace Engine {
namespace {

GLenum GlMode(MeshTopology topology) {
    switch (topology) {
    case MeshTopology::Lines: return GL_LINES;
    case MeshTopology::LineStrip: return GL_LINE_STRIP;
    case MeshTopology::Points: return GL_POINTS;
    // Quads end up here too, but UploadIndices gives them no indices.
    default: return GL_TRIANGLES;
    }
}

// Normalized and plain integer formats share a GL type; UploadVertices passes the difference on in
// the layout's normalized flag.
GLenum GlType(VertexAttributeFormat format) {
    switch (format) {
    case VertexAttributeFormat::Float32: return GL_FLOAT;
    case VertexAttributeFormat::Float16: return GL_HALF_FLOAT;
    case VertexAttributeFormat::UNorm8:
    case VertexAttributeFormat::UInt8: return GL_UNSIGNED_BYTE;
    case VertexAttributeFormat::SNorm8:
    case VertexAttributeFormat::SInt8: return GL_BYTE;
    case VertexAttributeFormat::UInt16: return GL_UNSIGNED_SHORT;
    case VertexAttributeFormat::SInt16: return GL_SHORT;
    case VertexAttributeFormat::UInt32: return GL_UNSIGNED_INT;
    case VertexAttributeFormat::SInt32: return GL_INT;
    }
    return GL_FLOAT;
}

// The shader slot of an attribute; -1 for those no shader reads.
int Slot(VertexAttribute attribute) {
    switch (attribute) {
    case VertexAttribute::Position: return 0;
    case VertexAttribute::Normal: return 1;
    case VertexAttribute::TexCoord0: return 2;
    case VertexAttribute::Color: return 3;
    default: return -1;
    }
}

}  // namespace

const CachedMesh* MeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->VertexCount() == 0) return nullptr;
    // A mesh not seen before gets an empty entry, whose null gpu leads to the first upload below.
    // The key is a bare address and does not keep the mesh alive.
    CachedMesh& entry = entries[mesh.get()];
    // A new mesh at the address of a freed one is a different mesh.
    if (entry.gpu && entry.source.lock() != mesh) {
        // The old buffers' count is saved before they go, so replacing the entry does not lower
        // the total. The fresh entry also resets indexVersion, which makes the new mesh's indices
        // upload.
        droppedAllocations += entry.gpu->Allocations();
        entry = CachedMesh{};
    }
    if (!entry.gpu || entry.version != mesh->Version()) {
        if (!entry.gpu) entry.gpu = std::make_unique<Gl::GpuMesh>();
        entry.source = mesh;
        Upload(*mesh, entry);
        ++uploads;
    }
    entry.usedThisFrame = true;
    // Rehashing does not move the map's elements, so this pointer survives later Get calls;
    // EndFrame or Clear can end it.
    return &entry;
}

void MeshCache::Upload(const Mesh& mesh, CachedMesh& entry) {
    entry.version = mesh.Version();
    UploadVertices(mesh, entry);
    if (entry.indexVersion != mesh.IndexVersion()) UploadIndices(mesh, entry);
}

void MeshCache::UploadVertices(const Mesh& mesh, CachedMesh& entry) {
    if (mesh.Vertices().empty()) {
        // Explicit layout: stream 0 as it is.
        std::vector<Gl::VertexAttributeLayout> layout;
        std::size_t offset = 0;
        for (const VertexAttributeDescriptor& d : mesh.GetVertexAttributes()) {
            if (d.stream != 0) continue;
            const int slot = Slot(d.attribute);
            const bool normalized = d.format == VertexAttributeFormat::UNorm8 || d.format == VertexAttributeFormat::SNorm8;
            if (slot >= 0) layout.push_back({static_cast<GLuint>(slot), d.dimension, GlType(d.format), normalized, offset});
            // Attributes without a slot still take up room in the stream, so the offset moves past
            // them too: three position floats and a skipped 4-byte attribute put the next one at
            // 12 + 4 = 16.
            offset += static_cast<std::size_t>(Mesh::FormatSize(d.format) * d.dimension);
        }
        entry.gpu->SetVertices(mesh.VertexBufferData(0), static_cast<std::size_t>(mesh.GetVertexBufferStride(0)), layout,
                               mesh.IsDynamic());
        // Clears a box left by an earlier upload of the same mesh with channel data.
        entry.hasBounds = false;
        return;
    }
    const auto& positions = mesh.Vertices();
    const auto& normals = mesh.Normals();
    const auto& uvs = mesh.Uv(0);
    const auto& colors = mesh.Colors32();
    vertexScratch.resize(positions.size());
    Vector3 lo = positions.front(), hi = positions.front();
    for (std::size_t i = 0; i < vertexScratch.size(); ++i) {
        vertexScratch[i].position = positions[i];
        vertexScratch[i].normal = i < normals.size() ? normals[i] : Vector3(0, 1, 0);
        vertexScratch[i].uv = i < uvs.size() ? uvs[i] : Vector2(0.0f);
        vertexScratch[i].color = i < colors.size() ? colors[i] : Color32{255, 255, 255, 255};
        lo = glm::min(lo, positions[i]);
        hi = glm::max(hi, positions[i]);
    }
    entry.hasBounds = true;
    entry.bounds = Bounds::FromMinMax(lo, hi);
    // The slot numbers match Slot(), so both kinds of layout feed the same shader inputs. Colour
    // bytes are normalized: 255 reads as 1.0.
    static const std::vector<Gl::VertexAttributeLayout> layout{
        {0, 3, GL_FLOAT, false, offsetof(ChannelVertex, position)},
        {1, 3, GL_FLOAT, false, offsetof(ChannelVertex, normal)},
        {2, 2, GL_FLOAT, false, offsetof(ChannelVertex, uv)},
        {3, 4, GL_UNSIGNED_BYTE, true, offsetof(ChannelVertex, color)},
    };
    entry.gpu->SetVertices(std::as_bytes(std::span<const ChannelVertex>(vertexScratch)), sizeof(ChannelVertex), layout,
                           mesh.IsDynamic());
}

void MeshCache::UploadIndices(const Mesh& mesh, CachedMesh& entry) {
    entry.indexVersion = mesh.IndexVersion();
    ++indexUploads;
    // Base vertices are added here, since OpenGL ES 3.0 draws without them.
    const std::vector<std::uint32_t>& source = mesh.IndexBuffer();
    indexScratch.clear();
    entry.subMeshes.clear();
    for (int k = 0; k < mesh.SubMeshCount(); ++k) {
        const SubMeshDescriptor& d = mesh.GetSubMesh(k);
        // A submesh starts where the packed list now ends, not at its source indexStart, so
        // skipped or cut-off ranges leave no gap. Source indices 0, 1, 2 with baseVertex 4 are
        // stored as 4, 5, 6.
        GpuSubMesh sub{GlMode(d.topology), indexScratch.size(), 0};
        if (d.topology != MeshTopology::Quads)
            for (int i = d.indexStart; i < d.indexStart + d.indexCount && i < static_cast<int>(source.size()); ++i)
                indexScratch.push_back(source[static_cast<std::size_t>(i)] + static_cast<std::uint32_t>(d.baseVertex));
        // Counted from what was pushed, since the loop stops early at the end of the source.
        sub.indexCount = indexScratch.size() - sub.indexStart;
        entry.subMeshes.push_back(sub);
    }
    entry.gpu->SetIndices(indexScratch);
}

void MeshCache::EndFrame() {
    for (auto it = entries.begin(); it != entries.end();) {
        // A living mesh keeps its copy even when it is not drawn, so showing it again needs no
        // upload. A copy used this frame stays until a later EndFrame, even if its mesh is already
        // gone.
        if (!it->second.usedThisFrame && it->second.source.expired()) {
            if (it->second.gpu) droppedAllocations += it->second.gpu->Allocations();
            it = entries.erase(it);
        } else {
            it->second.usedThisFrame = false;
            ++it;
        }
    }
    uploads = 0;
    indexUploads = 0;
}

int MeshCache::Allocations() const {
    int total = droppedAllocations;
    for (const auto& [mesh, entry] : entries)
        if (entry.gpu) total += entry.gpu->Allocations();
    return total;
}

}  // namespace Engine
