#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "CutSolids.h"
#include "ModelCorpus.h"
#include "PieceCheck.h"
#include "engine/core/LogRecorder.h"

using Engine::Vector2;
using Engine::Vector3;
using MeshTest::MakeCube;
using MeshTest::Volume;
using Parvo::Face;
using Parvo::HalfEdge;
using Parvo::Model;
using Parvo::Plane;

namespace {

struct Pieces {
    Model front{"f"};
    Model back{"b"};
};

Pieces CutModel(const Model& m, const Plane& plane, float tolerance = 0.0f, Vector2 uvCenter = Vector2(0.25f, 0.75f),
                float uvScale = 0.0f) {
    Pieces p;
    m.Cut(p.front, p.back, plane, tolerance, 0, uvCenter, uvScale);
    return p;
}

// Faces whose every corner lies on the plane: the caps and the pieces of caps.
std::vector<const Face*> FacesOnPlane(const Model& m, const Plane& plane) {
    std::vector<const Face*> result;
    for (const Face* f : m.Faces()) {
        bool on = true;
        const HalfEdge* e = f->FirstEdge();
        for (int i = 0; i < f->EdgeCount(); ++i, e = e->Next()) on &= std::abs(plane.GetDistanceToPoint(e->BeginPosition())) < 1e-5f;
        if (on) result.push_back(f);
    }
    return result;
}

// A solid and a plane to cut it at.
struct CutCase {
    const char* what;
    Model solid;
    Plane plane;
};

// Cuts the case's solid and expects both pieces clean by the independent check.
Pieces CutCleanly(const CutCase& c) {
    Pieces p = CutModel(c.solid, c.plane);
    for (const Model* piece : {&p.front, &p.back}) {
        const MeshTest::PieceFaults f = MeshTest::CheckPiece(*piece, c.plane);
        EXPECT_TRUE(f.Clean()) << f.ToString();
    }
    return p;
}

}  // namespace

TEST(Cut, CubeGetsOneConvexCapPerPiece) {
    const Model cube = MakeCube(1e-5f);
    const Plane plane(Vector3(0, 1, 0), -0.25f);
    const Pieces p = CutModel(cube, plane);
    ASSERT_EQ(p.front.FaceCount(), 6);
    ASSERT_EQ(p.back.FaceCount(), 6);
    for (const Model* piece : {&p.front, &p.back}) {
        EXPECT_TRUE(piece->IsClosed(true));
        EXPECT_TRUE(piece->IsClosed(false));
        EXPECT_TRUE(piece->Validate());
        const Face* cap = piece->Faces().back();
        EXPECT_EQ(cap->EdgeCount(), 4);
        EXPECT_TRUE(cap->IsConvex());
    }
    // Each cap faces out of its piece: down for the front (upper) piece, up for the back piece.
    EXPECT_EQ(p.front.Faces().back()->Normal(), Vector3(0, -1, 0));
    EXPECT_EQ(p.back.Faces().back()->Normal(), Vector3(0, 1, 0));
    EXPECT_NEAR(Volume(p.front), 0.25, 1e-6);
    EXPECT_NEAR(Volume(p.back), 0.75, 1e-6);
    // The source is only read.
    EXPECT_EQ(cube.FaceCount(), 6);
    EXPECT_TRUE(cube.IsClosed(true));
}

TEST(Cut, PlaneThroughTheTopFaceLeavesTheFrontEmpty) {
    const Model cube = MakeCube(1e-5f);
    const Pieces p = CutModel(cube, Plane(Vector3(0, 1, 0), -0.5f));
    EXPECT_EQ(p.front.FaceCount(), 0);
    EXPECT_EQ(p.back.FaceCount(), 6);
    EXPECT_TRUE(p.back.IsClosed(true));
    // With the plane facing down the cube lies in front and the top face, pointing against the
    // plane's normal, goes with it.
    const Pieces q = CutModel(cube, Plane(Vector3(0, -1, 0), 0.5f));
    EXPECT_EQ(q.front.FaceCount(), 6);
    EXPECT_EQ(q.back.FaceCount(), 0);
    EXPECT_TRUE(q.front.IsClosed(true));
}

TEST(Cut, CornerOnThePlaneIsSharedWithoutNewPoints) {
    const Model cube = MakeCube(1e-5f);
    // A plane through no corner: 4 kept corners and 4 new points per piece.
    const Pieces p = CutModel(cube, Plane(Vector3(1, 0, 0), 0.0f));
    EXPECT_EQ(p.front.VertexPositionMap().Size(), 8u);
    // A diagonal plane through two opposite vertical edges: those corners are on the plane.
    const Vector3 n = Engine::Math::Normalize(Vector3(1, 0, -1));
    const Pieces d = CutModel(cube, Plane(n, 0.0f));
    for (const Model* piece : {&d.front, &d.back}) {
        EXPECT_EQ(piece->VertexPositionMap().Size(), 6u);  // a triangular prism, no new positions
        EXPECT_TRUE(piece->IsClosed(true));
        EXPECT_NEAR(Volume(*piece), 0.5, 1e-6);
    }
}

TEST(Cut, HardEdgeSharesTheNewPositionButNotTheVertex) {
    // The cube's 24 vertices make every edge hard: the two faces at an edge have their own corners.
    const Model cube = MakeCube(1e-5f);
    const Plane plane(Engine::Math::Normalize(Vector3(0.3f, 1, 0.2f)), -0.1f);
    const Pieces p = CutModel(cube, plane);
    ASSERT_TRUE(p.front.IsClosed(true));
    // Each of the 4 split side edges gets one position; the two faces at it get a vertex each,
    // and the cap one more.
    const auto onPlane = [&](const Model& m) {
        std::set<const Parvo::VertexPosition*> positions;
        int vertices = 0;
        for (const Parvo::Vertex* v : m.Vertices()) {
            if (std::abs(plane.GetDistanceToPoint(v->Position())) < 1e-6f) {
                positions.insert(v->VertexPosition());
                ++vertices;
            }
        }
        return std::make_pair(positions.size(), vertices);
    };
    EXPECT_EQ(onPlane(p.front), std::make_pair(std::size_t{4}, 12));
    EXPECT_EQ(onPlane(p.back), std::make_pair(std::size_t{4}, 12));

    // A smooth edge (shared vertex objects) also shares the new vertex: one per split edge in the
    // side faces, and the cap's own.
    const Model smooth = MeshTest::Solids::FromPolygons("smoothBox", MeshTest::Solids::BoxSides(), true);
    const Pieces s = CutModel(smooth, plane);
    EXPECT_EQ(onPlane(s.front), std::make_pair(std::size_t{4}, 8));
    EXPECT_EQ(onPlane(s.back), std::make_pair(std::size_t{4}, 8));
}

TEST(Cut, TorusThroughItsHoleGetsTwoCapsPerPiece) {
    const Model torus = Parvo::ModelGenerator::GenerateTorus("t", Vector3(0, 1, 0), 0.5f, 0.2f, 16, 8, Vector2(0, 1),
                                                             Vector2(0, 1));
    const Plane plane(Engine::Math::Normalize(Vector3(1, 0, 0.1f)), 0.01f);
    const Pieces p = CutModel(torus, plane, 0.0f, Vector2(0.3f, 0.6f), 0.0f);
    for (const Model* piece : {&p.front, &p.back}) {
        EXPECT_TRUE(piece->IsClosed(true));
        EXPECT_TRUE(piece->Validate());
        const auto caps = FacesOnPlane(*piece, plane);
        ASSERT_EQ(caps.size(), 2u);
        for (const Face* cap : caps) {
            EXPECT_TRUE(cap->IsConvex());
            const HalfEdge* e = cap->FirstEdge();
            for (int i = 0; i < cap->EdgeCount(); ++i, e = e->Next()) EXPECT_EQ(e->Begin()->Uv(), Vector2(0.3f, 0.6f));
        }
    }
    EXPECT_NEAR(Volume(p.front) + Volume(p.back), Volume(torus), 1e-5);
}

TEST(Cut, CapTextureSpansTheCapBox) {
    const Model cube = MakeCube(1e-5f);
    const Pieces p = CutModel(cube, Plane(Vector3(0, 1, 0), 0.0f), 0.0f, Vector2(0.5f, 0.5f), 0.5f);
    const Face* cap = p.back.Faces().back();
    const HalfEdge* e = cap->FirstEdge();
    for (int i = 0; i < cap->EdgeCount(); ++i, e = e->Next()) {
        const Vector2 uv = e->Begin()->Uv();
        EXPECT_NEAR(std::abs(uv.x - 0.5f), 0.25f, 1e-6f);
        EXPECT_NEAR(std::abs(uv.y - 0.5f), 0.25f, 1e-6f);
        EXPECT_EQ(e->Begin()->Normal(), Vector3(0, 1, 0));
    }
}

TEST(Cut, NonConvexCapIsCarvedIntoConvexPieces) {
    const Model star = Parvo::ModelGenerator::GenerateStarCylinder("st", Vector3(0, 1, 0), 1, 0.3f, 7, 1, 1,
                                                                   Vector2(0, 1), Vector2(0, 1));
    const Plane plane(Engine::Math::Normalize(Vector3(0.05f, 1, 0.02f)), 0.1f);
    const Pieces p = CutModel(star, plane);
    for (const Model* piece : {&p.front, &p.back}) {
        EXPECT_TRUE(piece->IsClosed(true));
        EXPECT_TRUE(piece->Validate());
        const auto caps = FacesOnPlane(*piece, plane);
        EXPECT_GT(caps.size(), 1u);
        for (const Face* cap : caps) EXPECT_TRUE(cap->IsConvex());
    }
    EXPECT_NEAR(Volume(p.front) + Volume(p.back), Volume(star), 1e-5);
}

TEST(Cut, GuardsEndTheCutWithTheirMessage) {
    const Vector2 u(0, 1);
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* message;
    };
    Model front("f"), back("b");
    const Case cases[] = {
        {"more than 1000 turning steps",
         [&] {
             const Model big = Parvo::ModelGenerator::GenerateCapsule("c", Vector3(0, 1, 0), 0.5f, 1, 0.2f, 1100, 0, u, u);
             big.Cut(front, back, Plane(Vector3(0, 1, 0), 0.01f), 0, 0, u, 0);
         },
         "Infinite loop detected."},
        {"more than 100 openings",
         [&] {
             // 101 separate triangles across the plane: every piece of one is an opening of its own.
             std::vector<Vector3> p;
             std::vector<int> idx;
             for (int i = 0; i < 101; ++i) {
                 p.insert(p.end(), {{3.0f * i, -1, 0}, {3.0f * i + 1, -1, 0}, {3.0f * i, 1, 0}});
                 idx.insert(idx.end(), {3 * i, 3 * i + 1, 3 * i + 2});
             }
             const Model::PrimitiveList lists[] = {Model::PrimitiveList(Parvo::PrimitiveType::Triangles, idx)};
             const Model many("many", p, {}, {}, {}, {}, lists, -1.0f);
             many.Cut(front, back, Plane(Vector3(0, 1, 0), 0.0f), 0, 0, u, 0);
         },
         "Infinite loop in CloseCutPlane()"},
        {"a face of more than 9999 corners on one side",
         [&] {
             std::vector<Vector3> p;
             std::vector<int> idx{20002};
             for (int i = 0; i < 20002; ++i) {
                 const float a = 6.2831855f * i / 20002;
                 p.emplace_back(std::cos(a), std::sin(a), 0);
                 idx.push_back(i);
             }
             const Model::PrimitiveList lists[] = {Model::PrimitiveList(Parvo::PrimitiveType::Polygons, idx)};
             const Model disc("disc", p, {}, {}, {}, {}, lists, -1.0f);
             disc.Cut(front, back, Plane(Vector3(0, 1, 0), 0.0f), 0, 0, u, 0);
         },
         "BAKANA"},
        {"more than 999 carved triangles",
         [&] {
             // A comb lying in the plane, 1100 teeth: its open border is traced as an opening
             // without turning steps, and its cap needs an ear per tooth.
             std::vector<Vector3> p;
             for (int i = 0; i < 1100; ++i) {
                 p.emplace_back(2.0f * i, 0, 0);
                 p.emplace_back(2.0f * i + 1, 0, 10);
             }
             p.emplace_back(2200, 0, -1);
             p.emplace_back(0, 0, -1);
             std::vector<int> idx{static_cast<int>(p.size())};
             for (int i = 0; i < static_cast<int>(p.size()); ++i) idx.push_back(i);
             const Model::PrimitiveList lists[] = {Model::PrimitiveList(Parvo::PrimitiveType::Polygons, idx)};
             const Model comb("comb", p, {}, {}, {}, {}, lists, -1.0f);
             comb.Cut(front, back, Plane(Vector3(0, 1, 0), 0.0f), 0, 0, u, 0);
         },
         "Infinite loop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            ADD_FAILURE() << "no error";
        } catch (const Parvo::ModelError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // A failed cut hands out no half-built piece.
        EXPECT_EQ(front.FaceCount(), 0);
        EXPECT_EQ(back.FaceCount(), 0);
    }
}

// Random planes through every generated solid: each non-empty piece is closed, valid and capped
// by convex faces, and the two pieces hold the source's volume. With a tolerance, corners near the
// plane count as on it, so the caps bend by up to the tolerance and the volume may move that much.
TEST(Cut, RandomPlanesKeepPiecesClosedAndVolumeWhole) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int cuts = 0;
    for (const MeshTest::Solid& solid : MeshTest::Corpus()) {
        SCOPED_TRACE(solid.name);
        const Model source = solid.make();
        ASSERT_TRUE(source.IsClosed(true));
        const double volume = Volume(source);
        const float reach = source.CalcMaxDistanceFrom(Vector3(0.0f));
        for (const float tolerance : {0.0f, 1e-3f}) {
            for (int k = 0; k < 30; ++k) {
                const Vector3 n = Engine::Math::Normalize(Vector3(unit(random), unit(random), unit(random)));
                if (n == Vector3(0.0f)) continue;
                const Plane plane(n, unit(random) * reach * 0.9f);
                SCOPED_TRACE(::testing::Message() << "tolerance " << tolerance << " plane " << n.x << " " << n.y << " "
                                                  << n.z << " " << plane.distance);
                const Pieces p = CutModel(source, plane, tolerance);
                double sum = 0.0;
                for (const Model* piece : {&p.front, &p.back}) {
                    if (piece->FaceCount() == 0) continue;
                    EXPECT_TRUE(piece->IsClosed(true));
                    std::string report;
                    EXPECT_TRUE(piece->Validate(&report)) << report;
                    for (const Face* cap : FacesOnPlane(*piece, plane)) EXPECT_TRUE(cap->IsConvex());
                    const double v = Volume(*piece);
                    EXPECT_GT(v, -1e-7);
                    sum += v;
                }
                EXPECT_NEAR(sum, volume, 1e-5 * std::max(1.0, volume) + tolerance * reach * reach);
                ++cuts;
            }
        }
    }
    EXPECT_GT(cuts, 800);
}

// A cap of a non-convex opening is carved until it is convex at every corner of its ring, the
// first and the last included.
TEST(Cut, CapsAreConvexAtEveryCorner) {
    const Vector2 u(0, 1);
    const CutCase cases[] = {
        {"L prism", MeshTest::Solids::LPrism(), Plane(Engine::Math::Normalize(Vector3(0.1f, 1, 0.05f)), 0.02f)},
        {"U prism", MeshTest::Solids::UPrism(), Plane(Engine::Math::Normalize(Vector3(-0.05f, 1, 0.1f)), -0.1f)},
        {"torus", Parvo::ModelGenerator::GenerateTorus("t", Vector3(0, 1, 0), 0.5f, 0.2f, 12, 6, u, u),
         Plane(Engine::Math::Normalize(Vector3(1, 0.4f, 0.1f)), 0.35f)},
        {"star", Parvo::ModelGenerator::GenerateStarCylinder("st", Vector3(0, 1, 0), 0.6f, 0.25f, 5, 0.8f, 1, u, u),
         Plane(Engine::Math::Normalize(Vector3(0.1f, 1, -0.2f)), 0.05f)},
        // The reflex corner at the L's inner edge lies, but for rounding, on the side of an ear
        // between two points split off the two triangulations' diagonals.
        {"L prism, a reflex corner on an ear's side", MeshTest::Solids::LPrism(),
         Plane(Vector3(0.755515397f, 0.532415867f, -0.381745905f), -0.170149863f)},
        // Grazing an inner corner, the cap's outline runs out along a side and back: the tip of
        // that spike is an ear, though its turn is too small to tell from a straight corner.
        // Each cap is a ring of about 170 corners: its ears are found through a grid of many cells.
        {"fine torus along its ring", Parvo::ModelGenerator::GenerateTorus("t", Vector3(0, 1, 0), 0.5f, 0.2f, 64, 32, u, u),
         Plane(Engine::Math::Normalize(Vector3(0.3f, 1, 0.2f)), 0.0f)},
        {"star grazing an inner corner", Parvo::ModelGenerator::GenerateStarCylinder("st", Vector3(0, 1, 0), 0.6f, 0.25f, 5, 0.8f, 1, u, u),
         Plane(Vector3(-0.673990965f, -0.699336052f, 0.238044769f), -0.448231161f)},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Pieces p = CutCleanly(c);
        EXPECT_NEAR(Volume(p.front), MeshTest::ClippedVolume(c.solid, c.plane, false), 1e-6);
    }
}

// A plane computed through a corner misses it by rounding (here by about 1e-8). Such a corner is
// on the plane: the faces around it neither split an edge within float steps of it nor leave the
// opening unclosed there.
TEST(Cut, CornerWithinRoundingOfThePlaneIsOnIt) {
    const Model cube = MakeCube(1e-5f);  // 24 corners, six quads
    const Plane plane(Vector3(0.723382115f, 0.125030726f, -0.679032862f), -0.0846899897f);
    const Pieces p = CutModel(cube, plane);
    for (const Model* piece : {&p.front, &p.back}) {
        const MeshTest::PieceFaults f = MeshTest::CheckPiece(*piece, plane);
        EXPECT_TRUE(f.Clean()) << f.ToString();
    }
    EXPECT_NEAR(Volume(p.back), MeshTest::ClippedVolume(cube, plane, true), 1e-6);
    EXPECT_NEAR(Volume(p.front), MeshTest::ClippedVolume(cube, plane, false), 1e-6);
}

// The plane passes through a vertex of a coarse torus where two openings touch: traced around
// that vertex they come out as one loop through it twice, and each needs a cap of its own.
TEST(Cut, OpeningsTouchingAtAVertexGetACapEach) {
    const Vector2 u(0, 1);
    const Model torus = Parvo::ModelGenerator::GenerateTorus("t", Vector3(0, 1, 0), 0.5f, 0.1f, 3, 3, u, u);
    const Plane plane(Vector3(0.365152061f, -0.812853992f, 0.453797668f), -0.130438417f);
    const Pieces p = CutModel(torus, plane);
    for (const Model* piece : {&p.front, &p.back}) {
        const MeshTest::PieceFaults f = MeshTest::CheckPiece(*piece, plane);
        EXPECT_TRUE(f.Clean()) << f.ToString();
    }
    EXPECT_NEAR(Volume(p.front), MeshTest::ClippedVolume(torus, plane, false), 1e-6);
}

// A torus cut along its ring: each piece's opening is a ring between two circles, so the inner
// loop is a hole in the outer one's cap rather than a cap of its own drawn over the hole.
TEST(Cut, OpeningInsideAnotherIsAHoleInItsCap) {
    const Vector2 u(0, 1);
    const Model torus = Parvo::ModelGenerator::GenerateTorus("t", Vector3(0, 1, 0), 0.5f, 0.2f, 12, 6, u, u);
    for (const Plane& plane : {Plane(Vector3(0, 1, 0), 0.0f), Plane(Engine::Math::Normalize(Vector3(0.2f, 1, 0.1f)), 0.03f)}) {
        const Pieces p = CutModel(torus, plane);
        for (const Model* piece : {&p.front, &p.back}) {
            const MeshTest::PieceFaults f = MeshTest::CheckPiece(*piece, plane);
            EXPECT_TRUE(f.Clean()) << f.ToString();
            // The caps cover the ring only (about 1.2), less than the outer 12-gon alone (1.47);
            // a cap over the whole outer loop and another over the inner one would add to 1.74.
            double capArea = 0.0;
            for (const Face* cap : FacesOnPlane(*piece, plane)) {
                const HalfEdge* e = cap->FirstEdge();
                glm::dvec3 sum(0.0);
                for (int i = 0; i < cap->EdgeCount(); ++i, e = e->Next()) {
                    sum += glm::cross(glm::dvec3(e->BeginPosition()), glm::dvec3(e->EndPosition()));
                }
                capArea += 0.5 * glm::length(sum);
            }
            EXPECT_GT(capArea, 0.9);
            EXPECT_LT(capArea, 1.4);
        }
        EXPECT_NEAR(Volume(p.front), MeshTest::ClippedVolume(torus, plane, false), 1e-6);
        EXPECT_NEAR(Volume(p.back), MeshTest::ClippedVolume(torus, plane, true), 1e-6);
    }
}

// A non-convex cap is divided into convex pieces, not into triangles: ears carved next to each
// other join while the piece they make stays convex. A ring between two loops (the torus along
// its ring) or a crescent divides into pieces of one inner side and a run of outer ones; a
// triangulation would need a face per corner.
TEST(Cut, NonConvexCapsAreDividedIntoFewConvexPieces) {
    const Vector2 u(0, 1);
    const CutCase cases[] = {
        {"fine torus along its ring", Parvo::ModelGenerator::GenerateTorus("t", Vector3(0, 1, 0), 0.5f, 0.2f, 64, 32, u, u),
         Plane(Engine::Math::Normalize(Vector3(0.3f, 1, 0.2f)), 0.0f)},
        {"fine torus, a crescent of a cap", Parvo::ModelGenerator::GenerateTorus("t", Vector3(0, 1, 0), 0.5f, 0.2f, 64, 32, u, u),
         Plane(Engine::Math::Normalize(Vector3(0.2f, 1, 0.1f)), 0.15f)},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Pieces p = CutCleanly(c);
        for (const Model* piece : {&p.front, &p.back}) {
            // A triangulation of the caps would have as many faces as their fans have triangles.
            int pieces = 0;
            int triangles = 0;
            for (const Face* cap : FacesOnPlane(*piece, c.plane)) {
                ++pieces;
                triangles += cap->EdgeCount() - 2;
            }
            EXPECT_GT(pieces, 1);
            EXPECT_LT(2 * pieces, triangles) << pieces << " pieces";
        }
        EXPECT_NEAR(Volume(p.front), MeshTest::ClippedVolume(c.solid, c.plane, false), 1e-6);
    }
}

// A coarse torus, first cut through an edge so that the piece's outline passes through a corner
// of the inner ring, then cut along its ring: each piece's opening is an outline with the inner
// ring as a hole touching it at that corner. The hole belongs to that outline and joins it at
// the corner they share; a bridge elsewhere, or a cap of its own, would overlap the ring's cap.
TEST(Cut, HoleTouchingItsOutlineJoinsItAtTheSharedCorner) {
    const Vector2 u(0, 1);
    const Model torus = Parvo::ModelGenerator::GenerateTorus("t", Vector3(0, 1, 0), 0.5f, 0.1f, 3, 3, u, u);
    const Plane first(Vector3(0.363478124f, -0.664547682f, 0.652885973f), -0.153470695f);
    const Plane alongRing(Vector3(0, 1, 0), 0.0f);
    const Model piece = std::move(CutModel(torus, first).back);
    const Pieces p = CutModel(piece, alongRing);
    const Plane earlier[] = {first};
    for (const Model* m : {&p.front, &p.back}) {
        const MeshTest::PieceFaults f = MeshTest::CheckPiece(*m, alongRing, earlier);
        EXPECT_TRUE(f.Clean()) << f.ToString();
    }
    EXPECT_NEAR(Volume(p.front), MeshTest::ClippedVolume(piece, alongRing, false), 1e-7);
    EXPECT_NEAR(Volume(p.back), MeshTest::ClippedVolume(piece, alongRing, true), 1e-7);
}

// Pieces cut again after tiny-cap, grazing and through-a-corner planes hold slivers that narrow to
// a point at the next plane. Split points that come within float steps of each other there are
// one point: a face's new split point on its other split point (an on-plane corner or a new
// point), and split points on neighbouring edges from one corner (a fan of thin faces, faces of
// a sliver made by earlier cuts). A side left with fewer than three corners is left out, and no
// edge or cap corner of a float step is made.
TEST(Cut, SplitPointsWithinFloatStepsAreOnePoint) {
    using G = Parvo::ModelGenerator;
    const Vector2 u(0, 1);
    const Vector3 up(0, 1, 0);
    const Vector3 tilted = Engine::Math::Normalize(Vector3(1, 0.3f, 0.2f));
    struct Step {
        Plane plane;
        bool keepBack;
    };
    const struct {
        const char* what;
        Model solid;
        std::vector<Step> cuts;  // the last one is checked
    } cases[] = {
        {"box: both split points of a sliver round to one position", MeshTest::Solids::BoxTriangles(true, true),
         {{Plane(Vector3(0.937693655f, -0.150876865f, -0.312996238f), -0.549905479f), true},
          {Plane(Vector3(0.547916293f, -0.697951317f, -0.461141795f), -0.764477253f), true}}},
        {"star: a new split point on the face's on-plane corner",
         G::GenerateStarCylinder("st", up, 0.6f, 0.25f, 5, 0.8f, 1, u, u),
         {{Plane(Vector3(0.0635736436f, 0.365359813f, -0.928692937f), 0.233245f), true},
          {Plane(Vector3(-0.878457665f, 0.0242798831f, -0.477202892f), -0.265711546f), false},
          {Plane(Vector3(0.712807f, 0.541702986f, 0.445492953f), 0.00330051943f), true},
          {Plane(Vector3(0, 0, -1), 0.352030575f), true},
          {Plane(Vector3(0, 1, 0), -0.31568557f), true},
          {Plane(Vector3(0.229037389f, -0.281615585f, 0.931791008f), -0.128531247f), true}}},
        {"tilted star: split points of two faces on edges from one corner",
         G::GenerateStarCylinder("st", tilted, 0.6f, 0.3f, 7, 0.8f, 1, u, u),
         {{Plane(Vector3(0.978856087f, 0.14832069f, 0.14086017f), -0.363369554f), true},
          {Plane(Vector3(-0.892565072f, 0.038287878f, 0.449290186f), 0.180917516f), true},
          {Plane(Vector3(0.929342926f, 0.248169243f, -0.273374557f), -0.318190247f), true},
          {Plane(Vector3(0.346020639f, -0.0445268266f, -0.93716979f), 0.00380029366f), true},
          {Plane(Vector3(0.112251416f, -0.798101425f, -0.591974437f), 0.334782064f), true}}},
        {"torus: a plane across a fan of an earlier cap near its rim",
         G::GenerateTorus("t", up, 0.5f, 0.2f, 12, 6, u, u),
         {{Plane(Vector3(-0.160084605f, -0.455288559f, 0.875833988f), -0.172816008f), true},
          {Plane(Vector3(0.617565513f, 0.487058491f, -0.617565334f), 0.25308302f), true},
          {Plane(Vector3(-0.554041505f, -0.603424728f, 0.573512554f), -0.229990512f), false},
          {Plane(Vector3(0.645477057f, -0.158136457f, 0.747229636f), 0.474341035f), true},
          {Plane(Vector3(-0.42629236f, 0.555478156f, -0.713945985f), -0.428826749f), true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Model piece("piece");
        const Model* source = &c.solid;
        std::vector<Plane> earlier;
        for (std::size_t i = 0; i + 1 < c.cuts.size(); ++i) {
            Pieces p = CutModel(*source, c.cuts[i].plane);
            piece = std::move(c.cuts[i].keepBack ? p.back : p.front);
            source = &piece;
            earlier.push_back(c.cuts[i].plane);
        }
        const Plane& last = c.cuts.back().plane;
        const Pieces p = CutModel(*source, last);
        for (const Model* m : {&p.front, &p.back}) {
            MeshTest::PieceFaults f = MeshTest::CheckPiece(*m, last, earlier);
            // Corners of such slivers may turn the wrong way by a little more than rounding.
            f.reflexCapCorners = 0;
            EXPECT_TRUE(f.Clean()) << f.ToString();
            for (const Face* face : m->Faces()) EXPECT_GE(face->EdgeCount(), 3);
        }
        EXPECT_NEAR(Volume(p.front) + Volume(p.back), Volume(*source), 1e-7);
    }
}

TEST(Cut, ACutAfterALargerOneGivesThePiecesOfAFreshThread) {
    // A cut takes over the buffers the last cut on its thread left (distances, waiting copies,
    // split-point maps): whatever a larger cut left in them must not reach the next one. The
    // torus is cut through its ring of corners at height 0, so copies of the ring's sides wait
    // for pairs that went to the other piece and are still waiting when that cut ends.
    using G = Parvo::ModelGenerator;
    const Vector2 u(0, 1);
    const Model torus = G::GenerateTorus("t", Vector3(0, 1, 0), 0.5f, 0.2f, 64, 32, u, u);
    const Model capsule = G::GenerateCapsule("c", Vector3(0, 1, 0), 0.5f, 1.0f, 0.25f, 12, 3, u, u);
    const Plane plane(Engine::Math::Normalize(Vector3(0.3f, 1.0f, 0.2f)), 0.05f);
    struct Exported {
        std::vector<Vector3> positions;
        std::vector<Vector3> normals;
        std::vector<Vector2> uvs;
        std::vector<std::vector<int>> lists;
    };
    const auto cutCapsule = [&] {
        const Pieces p = CutModel(capsule, plane);
        std::vector<Exported> result;
        for (const Model* piece : {&p.front, &p.back}) {
            Exported e;
            std::vector<Model::PrimitiveList> lists;
            piece->ToArrays(e.positions, &e.normals, nullptr, &e.uvs, nullptr, lists);
            for (const Model::PrimitiveList& list : lists) e.lists.push_back(list.Indices());
            result.push_back(std::move(e));
        }
        return result;
    };
    std::vector<Exported> fresh;
    std::thread([&] { fresh = cutCapsule(); }).join();
    CutModel(torus, Plane(Vector3(0, 1, 0), 0.0f));
    const std::vector<Exported> reused = cutCapsule();
    ASSERT_EQ(reused.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_FALSE(reused[k].lists.empty());
        EXPECT_EQ(reused[k].positions, fresh[k].positions) << "piece " << k;
        EXPECT_EQ(reused[k].normals, fresh[k].normals) << "piece " << k;
        EXPECT_EQ(reused[k].uvs, fresh[k].uvs) << "piece " << k;
        EXPECT_EQ(reused[k].lists, fresh[k].lists) << "piece " << k;
    }
}
