/*
 * Checks that a mesh keeps its vertices, indices, sub-meshes and bounds consistent, whether filled
 * from typed arrays or from raw bytes under an explicit layout. The typed tests start from a
 * shared four-vertex helper, then assign triangles per sub-mesh. The raw path sets the layout
 * before the bytes, and the index format before the indices and the sub-mesh range that refers to
 * them. Bad input is expected to throw.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Mesh.h"

using Engine::Mesh;
using Engine::Vector3;
using Engine::Vector4;

namespace {

Mesh Quad() {
    Mesh mesh("Quad");
    // The last corner sits at z = 2, so bounds that include vertex 3 differ from those that don't:
    // z extent 1 against 0.
    const Vector3 p[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 2}};
    mesh.SetVertices(p);
    return mesh;
}

}  // namespace

TEST(Mesh, SubMeshesShareOneIndexBuffer) {
    Mesh mesh = Quad();
    mesh.SetSubMeshCount(3);
    const int a[] = {0, 1, 2};
    const int b[] = {0, 2, 3, 0, 1, 3};
    // Filled out of order: sub-mesh 0 arrives after sub-mesh 2, yet each must read back its own
    // indices, 3 + 0 + 6 = 9 in all.
    mesh.SetTriangles(b, 2);
    mesh.SetTriangles(a, 0);
    EXPECT_EQ(mesh.GetTriangles(0), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(mesh.GetTriangles(1).empty());
    EXPECT_EQ(mesh.GetTriangles(2), (std::vector<int>{0, 2, 3, 0, 1, 3}));
    EXPECT_EQ(mesh.IndexBuffer().size(), 9u);
    // Each sub-mesh's bounds cover the vertices it uses; the mesh's cover all.
    EXPECT_EQ(mesh.GetSubMesh(0).bounds.extents, Vector3(0.5f, 0.5f, 0));
    EXPECT_EQ(mesh.Bounds().extents, Vector3(0.5f, 0.5f, 1));
    mesh.SetSubMeshCount(1);
    EXPECT_EQ(mesh.IndexBuffer().size(), 3u);

    // Four vertices make 3 the highest valid index.
    const int outside[] = {0, 1, 4};
    EXPECT_THROW(mesh.SetTriangles(outside, 0), std::out_of_range);
    const int partial[] = {0, 1};
    EXPECT_THROW(mesh.SetTriangles(partial, 0), std::invalid_argument);
    // The shrink to one sub-mesh above leaves only index 0 valid.
    EXPECT_THROW(mesh.SetTriangles(a, 1), std::out_of_range);
    const Vector3 shortNormals[] = {{0, 0, 1}};
    EXPECT_THROW(mesh.SetNormals(shortNormals), std::invalid_argument);
}

TEST(Mesh, ExplicitLayoutDecodesItsStreams) {
    // 24-byte vertices: position with a w, a normalised byte normal and a byte colour.
    const Engine::VertexAttributeDescriptor layout[] = {
        {Engine::VertexAttribute::Position, Engine::VertexAttributeFormat::Float32, 4, 0},
        {Engine::VertexAttribute::Normal, Engine::VertexAttributeFormat::UNorm8, 4, 0},
        {Engine::VertexAttribute::Color, Engine::VertexAttributeFormat::UNorm8, 4, 0},
    };
    Mesh mesh("Particles");
    mesh.MarkDynamic();
    mesh.SetVertexBufferParams(2, layout);
    EXPECT_EQ(mesh.GetVertexBufferStride(0), 24);
    // Must match the layout byte for byte: 16 + 4 + 4 = 24, without padding.
    struct Raw {
        float p[4];
        std::uint8_t n[4];
        std::uint8_t c[4];
    };
    const Raw raw[] = {{{1, 2, 3, 0.5f}, {255, 0, 0, 0}, {0, 0, 255, 255}}, {{-1, 0, 4, 1}, {0, 255, 0, 0}, {255, 255, 255, 255}}};
    mesh.SetVertexBufferData(std::span<const Raw>(raw), 0);
    const auto positions = mesh.ReadAttribute(Engine::VertexAttribute::Position);
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0], Vector4(1, 2, 3, 0.5f));
    EXPECT_EQ(mesh.ReadAttribute(Engine::VertexAttribute::Normal)[1], Vector4(0, 1, 0, 0));
    // Midpoint of the two positions, w ignored: z is (3 + 4) / 2 = 3.5.
    EXPECT_EQ(mesh.Bounds().center, Vector3(0, 1, 3.5f));
    EXPECT_TRUE(mesh.IsDynamic());

    mesh.SetIndexBufferParams(3, Engine::IndexFormat::UInt16);
    const std::uint16_t indices[] = {0, 1, 1};
    mesh.SetIndexBufferData(std::span<const std::uint16_t>(indices));
    mesh.SetSubMeshCount(1);
    Engine::SubMeshDescriptor subMesh;
    subMesh.indexCount = 3;
    mesh.SetSubMesh(0, subMesh);
    EXPECT_EQ(mesh.GetTriangles(0), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(mesh.GetSubMesh(0).vertexCount, 2);
    subMesh.indexStart = 1;  // past the three indices
    EXPECT_THROW(mesh.SetSubMesh(0, subMesh), std::out_of_range);
    // Exceeds 65535, the most a 16-bit index holds.
    const std::uint32_t wide[] = {70000};
    EXPECT_THROW(mesh.SetIndexBufferData(std::span<const std::uint32_t>(wide)), std::out_of_range);
}

TEST(Mesh, RecalculatedNormalsFollowIndices) {
    Mesh mesh = Quad();
    mesh.SetSubMeshCount(1);
    const int tri[] = {0, 1, 2};
    mesh.SetTriangles(tri, 0);
    mesh.RecalculateNormals();
    // Edges (1, 0, 0) and (1, 1, 0) cross to +z; reversed winding would flip the sign.
    EXPECT_EQ(mesh.Normals()[0], Vector3(0, 0, 1));
    EXPECT_EQ(mesh.Normals()[3], Vector3(0, 0, 0));  // used by no triangle
}
