#pragma once
// A mesh as plain data: vertex channels, one index buffer shared by the sub-meshes, bounds, and an
// optional explicit vertex layout with raw interleaved streams. The renderer uploads it to the GPU;
// this class only holds and checks the data, so it builds and tests without a window.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Color32.h"
#include "engine/core/Math.h"

namespace Engine {

enum class MeshTopology { Triangles, Quads, Lines, LineStrip, Points };

enum class VertexAttribute {
    Position, Normal, Tangent, Color,
    TexCoord0, TexCoord1, TexCoord2, TexCoord3, TexCoord4, TexCoord5, TexCoord6, TexCoord7,
};

enum class VertexAttributeFormat { Float32, Float16, UNorm8, SNorm8, UInt8, SInt8, UInt16, SInt16, UInt32, SInt32 };

enum class IndexFormat { UInt16, UInt32 };

// Which checks SetVertexBufferData and SetSubMesh skip when the caller vouches for the data.
enum MeshUpdateFlags : unsigned {
    MeshUpdateDefault = 0,
    MeshUpdateDontValidateIndices = 1,
    MeshUpdateDontRecalculateBounds = 2,
};

struct VertexAttributeDescriptor {
    VertexAttribute attribute = VertexAttribute::Position;
    VertexAttributeFormat format = VertexAttributeFormat::Float32;
    int dimension = 3;
    int stream = 0;
    friend bool operator==(const VertexAttributeDescriptor&, const VertexAttributeDescriptor&) = default;
};

struct SubMeshDescriptor {
    int indexStart = 0;
    int indexCount = 0;
    MeshTopology topology = MeshTopology::Triangles;
    int baseVertex = 0;
    int firstVertex = 0;  // smallest vertex referenced (after baseVertex)
    int vertexCount = 0;  // span of vertices referenced
    Bounds bounds;
};

class Mesh {
public:
    explicit Mesh(std::string name = "") : name(std::move(name)) {}

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    // Drops vertices, indices, sub-meshes and the explicit layout; keeps the name and dynamic flag.
    void Clear();

    // Vertex channels. Setting positions fixes the vertex count; other channels must match it
    // (or be empty). Setting any channel leaves the explicit-stream mode.
    const std::vector<Vector3>& Vertices() const { return vertices; }
    const std::vector<Vector3>& Normals() const { return normals; }
    const std::vector<Vector4>& Tangents() const { return tangents; }
    const std::vector<Color32>& Colors32() const { return colors; }
    const std::vector<Vector2>& Uv(int channel = 0) const;
    void SetVertices(std::span<const Vector3> values);
    void SetNormals(std::span<const Vector3> values);
    void SetTangents(std::span<const Vector4> values);
    void SetColors32(std::span<const Color32> values);
    void SetUVs(int channel, std::span<const Vector2> values);
    int VertexCount() const;

    // Sub-meshes index into one shared index buffer.
    int SubMeshCount() const { return static_cast<int>(subMeshes.size()); }
    void SetSubMeshCount(int count);
    const SubMeshDescriptor& GetSubMesh(int index) const { return subMeshes.at(index); }
    // Indices of a sub-mesh with its base vertex added.
    std::vector<int> GetIndices(int subMesh) const;
    std::vector<int> GetTriangles(int subMesh) const;
    // Replaces a sub-mesh's indices; throws std::out_of_range for an index outside the vertices or a
    // sub-mesh outside the count, std::invalid_argument for a count that does not fit the topology.
    void SetIndices(std::span<const int> indices, MeshTopology topology, int subMesh,
                    bool calculateBounds = true, int baseVertex = 0);
    void SetTriangles(std::span<const int> indices, int subMesh, bool calculateBounds = true,
                      int baseVertex = 0) {
        SetIndices(indices, MeshTopology::Triangles, subMesh, calculateBounds, baseVertex);
    }

    const Engine::Bounds& Bounds() const { return bounds; }
    void SetBounds(const Engine::Bounds& value) { bounds = value; }
    // The box of all vertices, and of each sub-mesh's referenced vertices.
    void RecalculateBounds();
    // Area-weighted normals of the triangles that share a vertex index (no welding by position).
    void RecalculateNormals();

    // A mesh rewritten often (every cut, every frame); the renderer keeps it in streaming memory.
    void MarkDynamic() { dynamic = true; }
    bool IsDynamic() const { return dynamic; }
    // Counts the changes of vertices, indices and sub-meshes, so that the renderer uploads a
    // mesh again only when it changed.
    std::uint64_t Version() const { return version; }
    // Counts the changes of indices and sub-meshes alone (a part of Version()), so that a mesh
    // whose vertices stream every frame sends its fixed index list once.
    std::uint64_t IndexVersion() const { return indexVersion; }

    // The layout the vertices have: the explicit one, or the one the set channels imply.
    std::vector<VertexAttributeDescriptor> GetVertexAttributes() const;
    static int FormatSize(VertexAttributeFormat format);
    int GetVertexBufferStride(int stream) const;

    // Explicit layout: vertexCount vertices in raw interleaved streams. Clears the channels.
    void SetVertexBufferParams(int vertexCount, std::span<const VertexAttributeDescriptor> layout);
    // Copies bytes into a stream at a vertex offset; the data must fit the stream.
    void SetVertexBufferData(std::span<const std::byte> data, int stream, int destVertexStart = 0,
                             unsigned flags = MeshUpdateDefault);
    template <class T>
    void SetVertexBufferData(std::span<const T> data, int stream, int destVertexStart = 0,
                             unsigned flags = MeshUpdateDefault) {
        SetVertexBufferData(std::as_bytes(data), stream, destVertexStart, flags);
    }
    std::span<const std::byte> VertexBufferData(int stream) const;
    // Exchanges a whole stream with `data`, which must be the stream's size: a producer that
    // fills vertices elsewhere hands them over without a copy and gets the previous ones back.
    void SwapVertexBufferData(std::vector<std::byte>& data, int stream, unsigned flags = MeshUpdateDefault);
    // Decodes one attribute of every vertex from the channels or the explicit streams, as up to
    // four floats (normalised formats to [0, 1] or [-1, 1]); empty when the mesh lacks it.
    std::vector<Vector4> ReadAttribute(VertexAttribute attribute) const;

    void SetIndexBufferParams(int indexCount, Engine::IndexFormat format);
    void SetIndexBufferData(std::span<const std::uint16_t> data, int destIndexStart = 0);
    void SetIndexBufferData(std::span<const std::uint32_t> data, int destIndexStart = 0);
    Engine::IndexFormat IndexFormat() const { return indexFormat; }
    const std::vector<std::uint32_t>& IndexBuffer() const { return indexBuffer; }
    // Describes a sub-mesh as a range of the index buffer.
    void SetSubMesh(int index, const SubMeshDescriptor& descriptor, unsigned flags = MeshUpdateDefault);

private:
    void CheckChannelSize(std::size_t size, const char* channel) const;
    void LeaveExplicitLayout();
    void IndicesChanged() {
        ++version;
        ++indexVersion;
    }
    void UpdateSubMeshBounds(SubMeshDescriptor& subMesh) const;
    // The positions as floats: the channel itself, or decoded from the explicit stream into `decoded`.
    std::span<const Vector3> PositionsForBounds(std::vector<Vector3>& decoded) const;

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    std::vector<Color32> colors;
    std::vector<std::vector<Vector2>> uvs = std::vector<std::vector<Vector2>>(8);

    // Explicit layout (empty when the channels above hold the vertices).
    std::vector<VertexAttributeDescriptor> layout;
    std::vector<std::vector<std::byte>> streams;
    int explicitVertexCount = 0;

    std::vector<std::uint32_t> indexBuffer;
    Engine::IndexFormat indexFormat = Engine::IndexFormat::UInt32;
    std::vector<SubMeshDescriptor> subMeshes;
    Engine::Bounds bounds;
    bool dynamic = false;
    std::uint64_t version = 0;
    std::uint64_t indexVersion = 0;
};

}  // namespace Engine
