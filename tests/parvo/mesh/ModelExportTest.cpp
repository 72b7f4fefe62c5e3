/*
 * Checks how a Model leaves the library, as flat arrays, as a filled Engine::Mesh and as debug
 * text, and what two in-place edits do to its vertices and positions. Models come from a
 * hand-built strip, a ring of corners, the shared cube or the generators, and are then exported or
 * edited and compared. Index expectations are literal lists, so they pin the order in which a face
 * is fanned as well as the area covered. Several tests export twice into the same containers,
 * because leftovers from an earlier export must not survive.
 */
#include <gtest/gtest.h>

#include "ModelCorpus.h"
#include "engine/core/Random.h"

using Engine::Vector2;
using Engine::Vector3;
using Parvo::Model;
using Parvo::PrimitiveType;

namespace {

// Vertices go in as bottom and top pairs, so column i owns 2i at (i, 0) and 2i + 1 at (i, 1), and
// neighbouring squares share a column. Square 1 is therefore the ring 2, 4, 5, 3, which winds
// counter-clockwise seen from +z.
Model Quads(std::vector<int> listOfEachQuad) {
    // A strip of unit squares along x, square i in list listOfEachQuad[i].
    std::vector<Vector3> p;
    const int n = static_cast<int>(listOfEachQuad.size());
    for (int i = 0; i <= n; ++i) {
        p.emplace_back(i, 0, 0);
        p.emplace_back(i, 1, 0);
    }
    Model m("Strip");
    // Built face by face through the public building blocks, one list index per face.
    const Model::PrimitiveList lists[] = {Model::PrimitiveList(PrimitiveType::Quads, {})};
    // The positions have to be in the model before the loop, since AddPolygon refers to them by
    // index. The list passed here holds no indices, so the faces come from the loop alone.
    m = Model("Strip", p, {}, {}, {}, {}, lists, -1.0f);
    for (int i = 0; i < n; ++i) {
        const int idx[] = {2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1};
        m.AddPolygon(4, idx, 0, listOfEachQuad[i]);
    }
    return m;
}

}  // namespace

TEST(ModelExport, IndexListsFollowFaceListNumbers) {
    // List 1 is skipped on purpose. The export must still return three lists, with an empty one in
    // the middle, so that a list's place in the result equals the number its faces carry.
    const Model m = Quads({0, 2});
    std::vector<Vector3> positions;
    std::vector<Model::PrimitiveList> lists;
    m.ToArrays(positions, nullptr, nullptr, nullptr, nullptr, lists);
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0].Indices(), (std::vector<int>{0, 2, 3, 0, 3, 1}));
    EXPECT_TRUE(lists[1].Indices().empty());
    EXPECT_EQ(lists[2].Indices(), (std::vector<int>{2, 4, 5, 2, 5, 3}));
    EXPECT_EQ(positions.size(), 6u);

    // Exporting again into the same lists gives the same contents.
    std::vector<Vector3> normals{Vector3(9)};
    // The normals vector arrives with one stale entry and the lists are already filled. Both must
    // be replaced rather than appended to: 6 normals for 6 positions, and still 6 indices in list
    // 2.
    m.ToArrays(positions, &normals, nullptr, nullptr, nullptr, lists);
    EXPECT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[2].Indices(), (std::vector<int>{2, 4, 5, 2, 5, 3}));
    EXPECT_EQ(normals.size(), 6u);

    std::vector<Model::PrimitiveList> none;
    // An empty model must also clear its outputs; positions still holds the six entries of the
    // previous export at this point.
    Model("Empty").ToArrays(positions, nullptr, nullptr, nullptr, nullptr, none);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(positions.empty());
}

TEST(ModelExport, FillsAnEngineMesh) {
    const Model capsule = Parvo::ModelGenerator::GenerateCapsule("c", Vector3(0, 1, 0), 0.5f, 1, 0.2f, 6, 1,
                                                                 Vector2(0, 1), Vector2(0, 1));
    Engine::Mesh mesh("DynamicMesh");
    // Starts with more sub-meshes than the capsule has lists, so the fill has to bring the count
    // down from 4 to 1.
    mesh.SetSubMeshCount(4);
    capsule.FillMeshPNTT(mesh);
    EXPECT_EQ(mesh.VertexCount(), static_cast<int>(capsule.Vertices().size()));
    EXPECT_EQ(mesh.Normals().size(), capsule.Vertices().size());
    EXPECT_EQ(mesh.Tangents().size(), capsule.Vertices().size());
    EXPECT_EQ(mesh.Uv(0).size(), capsule.Vertices().size());
    EXPECT_TRUE(mesh.Colors32().empty());
    ASSERT_EQ(mesh.SubMeshCount(), 1);
    // 6 + 6 fan triangles, 3 bands of 6 quads as two triangles each.
    EXPECT_EQ(mesh.GetTriangles(0).size(), 3u * (12 + 36));
    // The height argument of 1 includes both rounded ends, so the half extent along the axis is
    // 0.5.
    EXPECT_NEAR(mesh.Bounds().extents.y, 0.5f, 1e-6f);

    // Refills the same mesh with fewer channels. Uvs and tangents left by the PNTT fill have to
    // disappear, and the PNT fill afterwards brings the uvs back.
    capsule.FillMeshPN(mesh);
    EXPECT_TRUE(mesh.Uv(0).empty());
    EXPECT_TRUE(mesh.Tangents().empty());
    capsule.FillMeshPNT(mesh);
    EXPECT_FALSE(mesh.Uv(0).empty());
}

// Sharpening splits vertices but not positions. Half-edges pair up through positions, which is why
// the sphere can stay closed although its faces no longer share a vertex.
TEST(ModelExport, SharpenedSphereIsFlatAndStillClosed) {
    Model sphere = Parvo::ModelGenerator::GenerateOctahedoronBasedSphere("s", 1, 3, Vector2(0, 1), Vector2(0, 1));
    const std::size_t positions = sphere.VertexPositionMap().Size();
    sphere.SharpenEdges();
    EXPECT_EQ(sphere.VertexPositionMap().Size(), positions);
    EXPECT_TRUE(sphere.IsClosed(true));
    EXPECT_TRUE(sphere.Validate());
    std::set<const Parvo::Vertex*> used;
    for (const Parvo::Face* f : sphere.Faces()) {
        const Parvo::HalfEdge* e = f->FirstEdge();
        for (int i = 0; i < f->EdgeCount(); ++i, e = e->Next()) {
            // Compared exactly, with no tolerance: the corner must carry the face normal itself.
            EXPECT_EQ(e->Begin()->Normal(), f->Normal());
            // No corner vertex is shared between two faces any more.
            EXPECT_TRUE(used.insert(e->Begin()).second);
        }
    }
}

TEST(ModelExport, JitterMovesEveryPositionWithinWidth) {
    Model cube = MeshTest::MakeCube();
    std::vector<Vector3> before;
    // Copies the values, not the pointers, because the jitter changes what the position objects
    // hold. The comparison below matches by index and so also relies on the list keeping its
    // order.
    for (const auto* p : cube.VertexPositions()) before.push_back(p->Value());
    // A fixed seed makes the offsets repeat from run to run, so the test for a nonzero move cannot
    // fail by chance on one run and pass on the next.
    Engine::Random::InitState(7);
    cube.Purtuabate(0.01f);
    const auto after = cube.VertexPositions();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        const Vector3 d = after[i]->Value() - before[i];
        EXPECT_GT(glm::length(d), 0.0f);
        // The width bounds each axis separately. A diagonal move may be longer than 0.01, up to
        // about 0.0173, so the length would be the wrong thing to compare.
        EXPECT_LE(std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)}), 0.01f);
        // The map is keyed by the new values.
        EXPECT_EQ(*cube.VertexPositionMap().Find(after[i]->Value()), after[i]);
    }
    EXPECT_TRUE(cube.IsClosed(true));
}

TEST(ModelExport, TextForms) {
    const Model m = Quads({0});
    const Parvo::HalfEdge* e = m.Faces()[0]->FirstEdge();
    const std::string he = e->ToString();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. The prefix stops at "ID:", leaving the identifier after it unchecked.
    EXPECT_EQ(he.rfind("HE (0.00000000, 0.00000000, 0.00000000) -> (1.00000000, 0.00000000, 0.00000000) Pair: False  ID:", 0), 0u)
        << he;
    EXPECT_EQ(e->DumpPolygon(),
              "[Polygon]\n"
              "\t(0.00000000, 0.00000000, 0.00000000) P:False ID:0\n"
              "\t(1.00000000, 0.00000000, 0.00000000) P:False ID:3F800000\n"
              "\t(1.00000000, 1.00000000, 0.00000000) P:False ID:C1800000\n"
              "\t(0.00000000, 1.00000000, 0.00000000) P:False ID:FE000000\n");
    EXPECT_EQ(m.Faces()[0]->Dump().rfind("[Face:4 ", 0), 0u);
    EXPECT_NE(m.Faces()[0]->Dump().find(" 1.00)\n\t0\tHE (0.00000000, 0.00000000, 0.00000000) -> "), std::string::npos);
    const std::string dump = m.Dump();
    EXPECT_EQ(dump.rfind("MODEL Strip closed=False\n\n[OpenEdges]\n\tHE ", 0), 0u) << dump;
    EXPECT_NE(dump.find("[Position]\n\t(0.000, 0.000, 0.000) ID:0\n"), std::string::npos);
    EXPECT_NE(dump.find("[Vertices]\n\t0\tP:(0.000, 0.000, 0.000)\tN:(0.000, 0.000, 0.000)\tUv:(0.000, 0.000)\tID:"),
              std::string::npos);
    // The pair prints in its own order rather than in argument order: the second argument, with
    // the smaller x, comes out first.
    EXPECT_EQ(Parvo::PositionPair(Vector3(1, 2, 3), Vector3(0, 5, 0)).ToString(),
              "PositionPair (0.000, 5.000, 0.000):(1.000, 2.000, 3.000)");
}

// A fan over a corner that lies on the line through its neighbours would make a triangle without
// area; the export fans over the other corners, whose triangles still cover the face.
TEST(ModelExport, StraightCornersAreLeftOutOfTheFan) {
    const struct {
        const char* what;
        std::vector<Vector3> ring;
        std::vector<int> triangles;
    } cases[] = {
        {"no straight corner", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}},
        {"straight second corner", {{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 2, 3, 0, 3, 4}},
        {"straight first corner", {{0.5f, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, {1, 2, 3, 1, 3, 4}},
        {"two straight corners in a row", {{0, 0, 0}, {0.25f, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 3, 4}},
        // The first corner lies on the line through the third and fourth, which are no straight
        // corners themselves: the fan goes from the second.
        {"first corner in line with two others", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}, {0.2f, 0.3f, 0}},
         {1, 2, 3, 1, 3, 4, 1, 4, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A Polygons list stores each ring as its corner count followed by its indices, so a ring
        // of four corners becomes 4, 0, 1, 2, 3.
        std::vector<int> polygon{static_cast<int>(c.ring.size())};
        for (int i = 0; i < static_cast<int>(c.ring.size()); ++i) polygon.push_back(i);
        const Model::PrimitiveList lists[] = {Model::PrimitiveList(PrimitiveType::Polygons, polygon)};
        const Model m("ring", c.ring, {}, {}, {}, {}, lists, -1.0f);
        std::vector<Vector3> positions;
        std::vector<Model::PrimitiveList> out;
        m.ToArrays(positions, nullptr, nullptr, nullptr, nullptr, out);
        ASSERT_EQ(out.size(), 1u);
        // Expected indices keep the ring's numbering. With corner 1 left out the fan reads 0, 2,
        // 3, 0, 3, 4, so a skipped corner does not shift the ones after it.
        EXPECT_EQ(out[0].Indices(), c.triangles);
    }
}
