/*
 * Tests building a Model from index lists or an Engine::Mesh, and the half-edge structure that
 * results: pairing, open edges, validity, merging of coplanar faces, convexity and measures. Most
 * cases are tiny hand-written polygons passed through the two helpers below, so the face order in
 * Faces() and the first edge of each face follow the index list. A negative merge threshold keeps
 * the faces as given, while 1e-5 lets neighbours join. Tests that inspect log output create the
 * recorder before the model, because the messages come from the constructor.
 */
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "ModelCorpus.h"
#include "engine/core/LogRecorder.h"

using Engine::Vector2;
using Engine::Vector3;
using MeshTest::MakeCube;
using Parvo::Model;
using Parvo::PrimitiveType;

namespace {

// The indices hold one run per face, the corner count first: 3, 0, 1, 2, 3, 1, 0, 3 is two
// triangles. They all go into a single list, and no normals, tangents or colours are given.
Model FromPolygons(const std::vector<Vector3>& positions, std::vector<int> indices, const std::vector<Vector2>& uvs = {},
                   float merge = -1.0f) {
    const Model::PrimitiveList lists[] = {Model::PrimitiveList(PrimitiveType::Polygons, std::move(indices))};
    return Model("M", positions, {}, {}, uvs, {}, lists, merge);
}

// One polygon through the corners in order.
Model FromRing(const std::vector<Vector3>& corners) {
    std::vector<int> indices{static_cast<int>(corners.size())};
    for (int i = 0; i < static_cast<int>(corners.size()); ++i) indices.push_back(i);
    return FromPolygons(corners, indices);
}

}  // namespace

TEST(Model, CubeFromTrianglesIsClosedAndMergesIntoSixQuads) {
    {
        const Model cube = MakeCube();
        // The 24 vertices collapse to 8 positions. Pairing works on those, so sides with different
        // normals still join into a closed surface.
        EXPECT_EQ(cube.VertexPositionMap().Size(), 8u);
        EXPECT_EQ(cube.FaceCount(), 12);
        EXPECT_TRUE(cube.IsClosed(true));
        EXPECT_TRUE(cube.IsClosed(false));
        EXPECT_TRUE(cube.Valid());
    }
    // Declared after the unmerged cube and before the merged one, so it catches the merge message
    // of the second build.
    LogRecorder log;
    const Model merged = MakeCube(1e-5f);
    ASSERT_EQ(merged.FaceCount(), 6);
    for (const Parvo::Face* face : merged.Faces()) {
        EXPECT_EQ(face->EdgeCount(), 4);
        EXPECT_TRUE(face->IsConvex());
        EXPECT_NEAR(face->CalcSurfaceArea(), 1.0f, 1e-6f);
    }
    EXPECT_TRUE(merged.IsClosed(true));
    EXPECT_TRUE(merged.Valid());
    // Area and closure would not notice a side turned inside out; the signed volume would.
    EXPECT_NEAR(MeshTest::Volume(merged), 1.0, 1e-6);
    ASSERT_EQ(log.Count("MergePolygons"), 1);
    EXPECT_EQ(log.lines.back().second, "MergePolygons: 12 -> 6");
}

TEST(Model, ValidateReportsAnUnusedVertexOnly) {
    const Model m = FromPolygons({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {3, 0, 1, 2});
    std::string report;
    EXPECT_FALSE(m.Validate(&report));
    EXPECT_FALSE(m.Valid());
    // The full text is compared, so a second complaint about the used vertices or the face would
    // fail the test too.
    EXPECT_EQ(report, "vertices[3] is invalid.\n");
}

TEST(Model, ThirdFaceOnAnEdgeStaysOpenAndIsLogged) {
    LogRecorder log;
    // The three triangles run along the same edge as 0 -> 1, 1 -> 0 and 0 -> 1. The first two pair
    // up, and an edge has room for one pair.
    const Model m = FromPolygons({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
                                 {3, 0, 1, 2, 3, 1, 0, 3, 3, 0, 1, 4});
    EXPECT_EQ(log.Count("[Polygon]\n"), 3);
    // The third triangle's edge 0 -> 1 found the pair of the first two taken.
    const Parvo::HalfEdge* third = m.Faces()[2]->FirstEdge();
    EXPECT_EQ(third->Pair(), nullptr);
    // The late third face must not disturb the pair that already exists.
    EXPECT_EQ(m.Faces()[0]->FirstEdge()->Pair(), m.Faces()[1]->FirstEdge());
}

TEST(Model, BuildValidityAndClosureMatchTheFullChecks) {
    // A NaN compares unequal even to itself, so a position holding one cannot pass an equality
    // check between paired half-edges.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Vector3> tetraCorners{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Four outward triangles in which each edge occurs once in each direction, for example 2 -> 1
    // in the first and 1 -> 2 in the last. Several cases append a face to this closed base to
    // isolate one defect.
    const std::vector<int> tetra{3, 0, 2, 1, 3, 0, 1, 3, 3, 0, 3, 2, 3, 1, 2, 3};
    // Takes the list by value, so the shared tetrahedron stays unchanged for the next case.
    const auto with = [](std::vector<int> a, std::initializer_list<int> b) {
        a.insert(a.end(), b);
        return a;
    };
    // Validity and closure are independent. A lone triangle is valid but open; a two-corner face 0
    // -> 1, 1 -> 0 pairs with itself and so counts as closed, yet is invalid. The two closure
    // columns differ in the case of a doubled face, whose half-edges have no partner but are not
    // waiting in the map either.
    const struct {
        const char* what;
        std::vector<Vector3> positions;
        std::vector<int> indices;
        bool valid;
        bool closed;      // IsClosed(false): nothing left in the open-edge map
        bool closedFull;  // IsClosed(true): every half-edge paired
    } cases[] = {
        {"closed tetrahedron", tetraCorners, tetra, true, true, true},
        {"unused vertex", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}}, tetra, false, true, true},
        {"two-corner face paired with itself", tetraCorners, with(tetra, {2, 0, 1}), false, true, true},
        {"same-direction duplicate face", tetraCorners, {3, 0, 1, 2, 3, 0, 1, 2}, false, true, true},
        {"same-direction pair between points within the tolerance",
         {{0, 0, 0}, {1e-6f, 0, 0}, {0, 1, 0}, {0, -1, 0}}, {3, 0, 1, 2, 3, 0, 1, 3}, true, false, false},
        {"pairs within one face", tetraCorners, {4, 0, 1, 0, 2, 3, 1, 2, 3}, false, false, false},
        // The doubled face's half-edges find their edges taken and are left out of the map.
        {"third face on three edges", tetraCorners, with(tetra, {3, 0, 2, 1}), true, true, false},
        {"pair through a position that is not a number", {{0, 0, 0}, {nan, 0, 0}, {0, 1, 0}, {0, -1, 0}},
         {3, 0, 1, 2, 3, 1, 0, 3}, false, false, false},
        {"open face with a corner that is not a number", {{0, 0, 0}, {nan, 0, 0}, {0, 1, 0}}, {3, 0, 1, 2}, true,
         false, false},
    };
    LogRecorder log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Model m = FromPolygons(c.positions, c.indices);
        // A null report is accepted when just the verdict is wanted. Valid() on the next line has
        // to agree with this full check in each case.
        EXPECT_EQ(m.Validate(nullptr), c.valid);
        EXPECT_EQ(m.Valid(), c.valid);
        EXPECT_EQ(m.IsClosed(false), c.closed);
        EXPECT_EQ(m.IsClosed(true), c.closedFull);
    }
}

TEST(Model, OpenEdgesKeepTheOrderOfTheOpenEdgeMap) {
    // Waiting: f0's 0->1, 1->2, 2->0. f1's 1->0 takes 0->1, whose place goes to the last entry
    // (2->0); then f1's 0->3 and 3->1 join at the end.
    const Model m = FromPolygons({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}}, {3, 0, 1, 2, 3, 1, 0, 3});
    const Parvo::HalfEdge* f0 = m.Faces()[0]->FirstEdge();
    const Parvo::HalfEdge* f1 = m.Faces()[1]->FirstEdge();
    // In corner numbers this is 2 -> 0, 1 -> 2, 0 -> 3, 3 -> 1. Removal fills the hole with the
    // last entry instead of shifting the rest, so replacing the map with one that keeps insertion
    // order would break this expectation.
    const std::vector<Parvo::HalfEdge*> expected{f0->Prev(), f0->Next(), f1->Next(), f1->Prev()};
    EXPECT_EQ(m.OpenEdges(), expected);
    EXPECT_EQ(f0->Pair(), f1);
}

TEST(Model, SurfaceMeasureSumsConsecutiveTriples) {
    // The measure adds the triangles of corners (0, 1, 2), (1, 2, 3) and so on, not a fan from one
    // corner. For the trapezoid that is 0.5 + 0.5 = 1 although its area is 2; for the square and
    // the triangle it equals the area.
    const struct {
        const char* what;
        std::vector<Vector3> corners;
        float area;
    } cases[] = {
        {"unit square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1.0f},
        {"trapezoid (area 2)", {{3, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 0, 0}}, 1.0f},
        {"triangle", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Model m = FromRing(c.corners);
        EXPECT_NEAR(m.CalcSurfaceArea(), c.area, 1e-6f);
    }
}

TEST(Model, ConvexityLooksAtEveryCorner) {
    // The tolerance has to be relative to the face. At scale 1e4 a bump of 1e-4 is noise, while at
    // scale 1e-4 a smaller dent of 0.4e-4 is a real reflex corner, so no fixed length could
    // separate them. Pushing in the first corner matters once it crosses the diagonal x + y = 1:
    // (0.5, 0.4) stays convex and (0.6, 0.6) does not.
    const struct {
        const char* what;
        std::vector<Vector3> corners;
        bool convex;
    } cases[] = {
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true},
        {"reflex first corner", {{0.6f, 0.6f, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false},
        {"reflex last corner", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.5f, 0.4f, 0}}, false},
        {"convex with the first corner pushed in", {{0.5f, 0.4f, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true},
        {"reflex inner corner", {{0, 0, 0}, {0.5f, 0.4f, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false},
        // Rounding-level wobble on a straight run is no corner at all, at any scale.
        {"straight run", {{0, 0, 0}, {0.5f, 1e-8f, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true},
        {"straight run at scale 1e4", {{0, 0, 0}, {5000, 1e-4f, 0}, {1e4f, 0, 0}, {1e4f, 1e4f, 0}, {0, 1e4f, 0}}, true},
        {"small reflex corner at scale 1e-4", {{0, 0, 0}, {0.5e-4f, 0.4e-4f, 0}, {1e-4f, 0, 0}, {1e-4f, 1e-4f, 0}, {0, 1e-4f, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Model m = FromRing(c.corners);
        // Each ring makes a one-face model, so the model-wide query must give the same answer as
        // its face.
        EXPECT_EQ(m.Faces()[0]->IsConvex(), c.convex);
        EXPECT_EQ(m.IsAllFaceConvex(), c.convex);
    }
}

TEST(Model, MergeNeedsEqualCornerVertices) {
    // Two coplanar triangles of a square; the second variant gives the shared corners other uvs.
    const std::vector<Vector3> p{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}};
    // Entries 4 and 5 repeat the points of 0 and 2 with other uvs. The second build still pairs
    // the diagonal by position, but merging would have to drop one set of uvs, so both triangles
    // remain.
    const std::vector<Vector2> uv{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0}, {0.5f, 1}};
    LogRecorder log;
    EXPECT_EQ(FromPolygons(p, {3, 0, 1, 2, 3, 0, 2, 3}, uv, 1e-5f).FaceCount(), 1);
    EXPECT_EQ(FromPolygons(p, {3, 0, 1, 2, 3, 4, 5, 3}, uv, 1e-5f).FaceCount(), 2);
}

// A triangle absorbs the quadrilateral across its third side only when the merged ring is convex,
// also at the quadrilateral's corner just before the shared side (the merged ring's last).
TEST(Model, MergeKeepsTheMergedFaceConvexAtEveryCorner) {
    const struct {
        const char* what;
        Vector3 fourthCorner;
        int faces;
    } cases[] = {
        {"convex quadrilateral", {0.3f, 0.7f, 0}, 1},
        {"quadrilateral reflex before the shared side", {0.7f, 0.3f, 0}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogRecorder log;
        // The triangle 0, 4, 1 and the quadrilateral 0, 1, 2, 3 share the side between 0 and 1,
        // and the merged ring is 0, 4, 1, 2, 3. Its last corner bends outward at (0.3, 0.7), above
        // the line from (0, 0) to (1, 1), and inward at (0.7, 0.3), below it.
        const Model m = FromPolygons({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, c.fourthCorner, {0.5f, -1, 0}},
                                     {3, 0, 4, 1, 4, 0, 1, 2, 3}, {}, 1e-5f);
        EXPECT_EQ(m.FaceCount(), c.faces);
        // In the refused case the quadrilateral is reflex on its own, so convexity can be asked
        // for only after a merge.
        if (c.faces == 1) {
            EXPECT_TRUE(m.IsAllFaceConvex());
        }
    }
}

TEST(Model, MergeOfAOneCornerFaceEnds) {
    // The one-corner face's half-edge 0 -> 0 pairs with the quad's; both normals are zero. The
    // one-corner face cannot absorb the quad (its only half-edge would leave its ring but still run
    // to itself); the quad absorbs it instead.
    LogRecorder log;
    // The list reads as a face with the single corner 0 and a face 0, 0, 1, 1. Joining them
    // removes both 0 -> 0 half-edges, leaving 4 + 1 - 2 = 3 edges.
    const Model m = FromPolygons({{0, 0, 0}, {1, 0, 0}}, {1, 0, 4, 0, 0, 1, 1}, {}, 1e-5f);
    ASSERT_EQ(m.FaceCount(), 1);
    const Parvo::Face& face = *m.Faces()[0];
    EXPECT_EQ(face.EdgeCount(), 3);
    const Parvo::HalfEdge* e = face.FirstEdge();
    // Following Next() as many times as there are edges must lead back to the start; a ring still
    // linked to a removed half-edge would end elsewhere.
    for (int i = 0; i < face.EdgeCount(); ++i) e = e->Next();
    EXPECT_EQ(e, face.FirstEdge());
    EXPECT_EQ(log.lines.back().second, "MergePolygons: 2 -> 1");
}

TEST(Model, BadIndicesFailTheBuildWithTheirReason) {
    const std::vector<Vector3> p{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Each row breaks one rule of the input. In the polygon row the leading 4 promises four
    // corners, but three indices follow it.
    const struct {
        const char* what;
        PrimitiveType type;
        std::vector<int> indices;
        std::vector<Vector3> normals;
        const char* message;
    } cases[] = {
        {"index outside", PrimitiveType::Triangles, {0, 1, 3}, {}, "index 3 is outside the 3 vertices"},
        {"not whole triangles", PrimitiveType::Triangles, {0, 1}, {}, "not a multiple of 3"},
        {"not whole quads", PrimitiveType::Quads, {0, 1, 2}, {}, "not a multiple of 4"},
        {"polygon past the end", PrimitiveType::Polygons, {4, 0, 1, 2}, {}, "past its 4 indices"},
        {"short normals", PrimitiveType::Triangles, {0, 1, 2}, {{0, 0, 1}}, "1 normals for 3 vertices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Model::PrimitiveList lists[] = {Model::PrimitiveList(c.type, c.indices)};
        try {
            Model m("Bad", p, c.normals, {}, {}, {}, lists, -1.0f);
            // Reached when the constructor accepts the bad input; without it such a row would pass
            // silently.
            ADD_FAILURE() << "no error";
        } catch (const Parvo::ModelError& e) {
            // Looks for a fragment, so the text around it may change while the reason and its
            // numbers must stay.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(Model, BuildsFromAnEngineMeshPerSubMesh) {
    const Model cube = MakeCube();
    Engine::Mesh mesh("CubeMesh");
    cube.FillMeshPNTT(mesh);
    // Split the triangles over two sub-meshes.
    const std::vector<int> all = mesh.GetTriangles(0);
    mesh.SetSubMeshCount(2);
    // The cube's 36 indices come out side by side, 6 per side, so a cut at 18 gives three whole
    // sides to each sub-mesh and splits no pair of triangles that should merge.
    mesh.SetTriangles(std::vector<int>(all.begin(), all.begin() + 18), 0);
    mesh.SetTriangles(std::vector<int>(all.begin() + 18, all.end()), 1);
    LogRecorder log;
    const Model rebuilt("Rebuilt", mesh, 1e-5f);
    EXPECT_EQ(rebuilt.FaceCount(), 6);
    // Edges between the two halves must pair as well: the sub-mesh number is kept on the face but
    // does not separate the surface.
    EXPECT_TRUE(rebuilt.IsClosed(true));
    EXPECT_TRUE(rebuilt.Valid());
    int inSecond = 0;
    for (const Parvo::Face* f : rebuilt.Faces()) inSecond += f->PrimitiveListIndex() == 1;
    EXPECT_EQ(inSecond, 3);
}

TEST(Model, QueriesOverPositions) {
    // Size 2 puts the corners at plus and minus 1, so the corner farthest from (1, 1, 1) is (-1,
    // -1, -1), at the square root of 4 + 4 + 4.
    const Model cube = MakeCube(-1.0f, 2.0f);
    const Engine::Bounds b = cube.CalcBounds();
    EXPECT_EQ(b.center, Vector3(0.0f));
    EXPECT_EQ(b.extents, Vector3(1.0f));
    EXPECT_NEAR(cube.CalcMaxDistanceFrom(Vector3(1, 1, 1)), std::sqrt(12.0f), 1e-5f);
    // With no positions to measure the answer is zero, whatever point is asked about.
    EXPECT_FLOAT_EQ(Model("Empty").CalcMaxDistanceFrom(Vector3(1, 2, 3)), 0.0f);
}

TEST(Model, FaceGeometryChecks) {
    const Model m = FromPolygons({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}},
                                 {4, 0, 1, 2, 3, 3, 4, 5, 6});
    const Parvo::Face& square = *m.Faces()[0];
    const Parvo::Face& sliver = *m.Faces()[1];  // three points on one line: zero area
    EXPECT_FALSE(square.IsDegenerated());
    EXPECT_FALSE(square.HasAreaZeroTriangle());
    EXPECT_NEAR(square.GetFirst3PointCosine(), 0.0f, 1e-6f);
    // The square splits into two triangles of 0.5 each, so the smallest is 0.5 while the whole
    // face measures 1.
    EXPECT_NEAR(square.GetMinimumTriangleArea(), 0.5f, 1e-6f);
    EXPECT_TRUE(sliver.HasAreaZeroTriangle());
    // Three points on a line give no direction, and the normal stays at zero instead of turning
    // into NaN from a division by zero length.
    EXPECT_EQ(sliver.Normal(), Vector3(0.0f));
    EXPECT_TRUE(m.CheckFace(square, 0.1f, true));
    // The same face passes at 0.1 and fails at 1.0 while the last argument is true; with it false
    // the larger threshold no longer rejects the face.
    EXPECT_FALSE(m.CheckFace(square, 1.0f, true));
    EXPECT_TRUE(m.CheckFace(square, 1.0f, false));
}

TEST(Model, PoolBlocksSurviveWorkerThreadsAndStaticsAtExit) {
    // Models made and dropped on a worker thread, one left to die with a static at exit.
    static Model survivor = MakeCube();
    std::thread worker([] {
        for (int i = 0; i < 3; ++i) {
            const Model a = Parvo::ModelGenerator::GenerateTorus("t", Vector3(0, 1, 0), 0.5f, 0.2f, 40, 20, Vector2(0, 1),
                                                                 Vector2(0, 1));
            Model front("f"), back("b");
            // The plane y = 0 halves the torus, so the cut creates new vertices and faces in two
            // further models on this thread. The front half has to come out closed, with its cut
            // openings covered.
            a.Cut(front, back, Parvo::Plane(Vector3(0, 1, 0), 0.0f), 0, 0, Vector2(0), 0);
            EXPECT_TRUE(front.IsClosed(true));
        }
    });
    // The worker must have ended before the check below, which shows that its exit left the main
    // thread's model intact.
    worker.join();
    EXPECT_TRUE(survivor.IsClosed(true));
}
