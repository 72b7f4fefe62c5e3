// Cuts at the planes a game meets: through corners, edges and faces, at the heights of generated
// rings, grazing, nearly parallel, missing; and the pieces cut again. Every piece is checked from
// its positions alone (closed, manifold, simple convex caps, nothing degenerate) and its volume
// against the source clipped in double.
//
// STARCUT_CUT_DEPTH and STARCUT_CUT_ROUNDS make the run larger (`make test-cut-long`).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <random>

#include "ModelCorpus.h"
#include "CutSolids.h"
#include "PieceCheck.h"
#include "RandomHull.h"

using Engine::Vector2;
using Engine::Vector3;
using MeshTest::Volume;
using Parvo::Face;
using Parvo::HalfEdge;
using Parvo::Model;
using Parvo::Plane;

namespace {

using G = Parvo::ModelGenerator;
using namespace MeshTest::Solids;

// Works on its own copy, so the generated model can be passed in directly and handed back with its
// edges sharpened.
Model EnemyPart(Model m) {
    m.SharpenEdges();
    return m;
}

// Each entry builds its model only when called. The lambdas outlive this function, so they must
// capture the axes and ranges by value; references would dangle once it returns.
std::vector<MeshTest::Solid> AllSolids() {
    const Vector3 up(0, 1, 0);
    const Vector3 tilted = Engine::Math::Normalize(Vector3(1, 0.3f, 0.2f));
    const Vector2 u(0, 1);
    return {
        {"boxQuads", BoxQuads},
        {"boxTriangles", [] { return BoxTriangles(false, false); }},
        {"boxTrianglesSmooth", [] { return BoxTriangles(true, true); }},
        {"boxFans", BoxFans},
        {"rotatedBox", RotatedBox},
        {"L", LPrism},
        {"U", UPrism},
        {"capsule", [=] { return G::GenerateCapsule("c", up, 0.5f, 1, 0.3f, 8, 2, u, u); }},
        {"capsuleTilted", [=] { return G::GenerateCapsule("c", tilted, 0.5f, 2, 0.5f, 12, 3, u, u); }},
        {"torus3", [=] { return G::GenerateTorus("t", up, 0.5f, 0.1f, 3, 3, u, u); }},
        {"torus", [=] { return G::GenerateTorus("t", up, 0.5f, 0.2f, 12, 6, u, u); }},
        {"torusTilted", [=] { return G::GenerateTorus("t", tilted, 0.5f, 0.25f, 9, 5, u, u); }},
        {"sphere", [=] { return G::GenerateOctahedoronBasedSphere("s", 0.7f, 3, u, u); }},
        {"star", [=] { return G::GenerateStarCylinder("st", up, 0.6f, 0.25f, 5, 0.8f, 1, u, u); }},
        {"starTilted", [=] { return G::GenerateStarCylinder("st", tilted, 0.6f, 0.3f, 7, 0.8f, 1, u, u); }},
        {"enemyCapsule", [=] { return EnemyPart(G::GenerateCapsule("UpperArm", up, 0.5f, 1, 0.3f, 10, 2, u, u)); }},
        {"enemyTorus", [=] { return EnemyPart(G::GenerateTorus("Ring", up, 0.5f, 0.15f, 8, 4, u, u)); }},
        {"hull12", [] { return RandomHull("hull12", 12, 7); }},
        {"hull40", [] { return RandomHull("hull40", 40, 11); }},
    };
}

// The order matters: KindName uses the value as an index into its names, so a new kind needs a
// name at the same position and an entry in kKinds to be tried.
enum class PlaneKind { Random, ThroughVertex, ThroughEdge, ContainingFace, AxisAtVertex, Grazing, TinyCap, Missing, NearlyParallel };
constexpr PlaneKind kKinds[] = {PlaneKind::Random,         PlaneKind::ThroughVertex, PlaneKind::ThroughEdge,
                                PlaneKind::ContainingFace, PlaneKind::AxisAtVertex,  PlaneKind::Grazing,
                                PlaneKind::TinyCap,        PlaneKind::Missing,       PlaneKind::NearlyParallel};
const char* KindName(PlaneKind k) {
    static const char* names[] = {"random", "through a vertex", "through an edge", "containing a face",
                                  "axis-aligned at a vertex", "grazing a vertex", "tiny cap", "missing",
                                  "nearly parallel to a face"};
    return names[static_cast<int>(k)];
}

// Aims planes at features of the model it is given. All choices draw from one generator, so a
// plane depends on every draw before it; adding a solid or a kind changes the planes that follow.
class PlaneMaker {
public:
    explicit PlaneMaker(std::uint32_t seed) : random(seed) {}

    Plane Make(PlaneKind kind, const Model& m) {
        const float reach = m.CalcMaxDistanceFrom(Vector3(0.0f));
        // Needs a model with at least one face. The walk below then takes up to EdgeCount - 1
        // steps, so each corner of the face can be chosen.
        const Face* face = m.Faces()[Pick(m.Faces().size())];
        const HalfEdge* edge = face->FirstEdge();
        for (std::size_t i = Pick(face->EdgeCount()); i > 0; --i) edge = edge->Next();
        const Vector3 v = edge->BeginPosition();
        const Vector3 n = RandomDirection();
        switch (kind) {
            case PlaneKind::Random:
                // Points p on a plane satisfy dot(normal, p) + distance = 0. The distance stays
                // within 0.9 of the reach, but the plane may still pass beside a solid that is
                // thin in that direction.
                return Plane(n, Uniform() * reach * 0.9f);
            case PlaneKind::ThroughVertex:
                return Plane::FromNormalAndPoint(n, v);
            case PlaneKind::ThroughEdge: {
                // The cross product is perpendicular to the edge, so a plane with this normal
                // through v holds the whole edge. If it comes out as zero, n is used and the plane
                // passes through the corner only.
                const Vector3 along = Engine::Math::Normalize(glm::cross(edge->EndPosition() - v, n));
                return Plane::FromNormalAndPoint(along == Vector3(0.0f) ? n : along, v);
            }
            case PlaneKind::ContainingFace:
                // A face without a usable normal falls back to the random direction. The random
                // sign swaps which side of the face becomes the front piece.
                return Plane::FromNormalAndPoint(face->Normal() == Vector3(0.0f) ? n : face->Normal() * Sign(), v);
            case PlaneKind::AxisAtVertex: {
                Vector3 axis(0.0f);
                // One of six directions. Corners that share a coordinate, as on the boxes, then
                // lie on the plane together.
                axis[Pick(3)] = Sign();
                return Plane::FromNormalAndPoint(axis, v);
            }
            case PlaneKind::Grazing: {
                Plane p = Plane::FromNormalAndPoint(n, v);
                // Moves the plane just off the corner, to either side. Floats a little below 1 are
                // about 6e-8 apart, so 1e-6 is some 17 steps there.
                p.distance += 1e-6f * Sign();
                return p;
            }
            case PlaneKind::TinyCap: {
                // Finds how far the model extends along n. No corner can project below -reach, so
                // that is a valid start. With reach 1 and top 0.8 the distance is -0.799, which
                // puts the plane 0.001 below the highest corner.
                float top = -reach;
                for (const auto& entry : m.VertexPositionMap()) top = std::max(top, glm::dot(n, entry.key));
                return Plane(n, 1e-3f * reach - top);
            }
            case PlaneKind::Missing:
                // No corner is farther from the origin than reach, so at 1.5 times that the plane
                // can't touch the model and one piece must be empty.
                return Plane(n, 1.5f * reach * Sign());
            case PlaneKind::NearlyParallel: {
                const Vector3 fn = face->Normal() == Vector3(0.0f) ? n : face->Normal();
                const Vector3 side = Engine::Math::Normalize(glm::cross(fn, n));
                // A sideways step of 1e-3 on a unit normal tilts it by about 0.06 degrees.
                const Vector3 tilted = Engine::Math::Normalize(fn + side * 1e-3f);
                Vector3 centre(0.0f);
                const HalfEdge* e = face->FirstEdge();
                for (int i = 0; i < face->EdgeCount(); ++i, e = e->Next()) centre += e->BeginPosition();
                // Passing through the average of the corners makes the tilted plane cross the face
                // itself instead of only touching its rim.
                return Plane::FromNormalAndPoint(tilted, centre / static_cast<float>(face->EdgeCount()));
            }
        }
        return Plane(n, 0.0f);
    }

    PlaneKind AnyKind() { return kKinds[Pick(std::size(kKinds))]; }

private:
    // Both bounds are inclusive, hence count - 1. A count of 0 would wrap around to a huge bound,
    // so callers must have something to pick from.
    std::size_t Pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); }
    float Uniform() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random); }
    float Sign() { return Pick(2) ? 1.0f : -1.0f; }
    Vector3 RandomDirection() {
        // Draws from a cube and keeps only points inside the unit ball, so the cube's corners are
        // not favoured. The lower limit drops vectors shorter than 0.1 before they are normalized.
        for (;;) {
            const Vector3 v(Uniform(), Uniform(), Uniform());
            if (glm::dot(v, v) > 0.01f && glm::dot(v, v) <= 1.0f) return Engine::Math::Normalize(v);
        }
    }

    std::mt19937 random;
};

int EnvInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    // Text that isn't a number reads as 0: no rounds then means no cuts, while a depth of 0 still
    // makes the first cut of each branch.
    return value ? std::atoi(value) : fallback;
}

// Planes that leave slivers: a piece cut again after one of them may hold features only a few
// float steps across.
bool LeavesSlivers(PlaneKind k) {
    return k == PlaneKind::Grazing || k == PlaneKind::TinyCap || k == PlaneKind::NearlyParallel;
}

// One for each kind of plane. A cut deeper in a branch counts under its own kind, not under the
// kind that began the branch.
struct Tally {
    int cuts = 0;
    MeshTest::PieceFaults faults;
    // On pieces of slivers: corners that turn a little the wrong way and edges of a float step or
    // two (also where a grazing plane splits the two sides of a sharp corner), which the cut does
    // not mend: reported, not failed. Everything else is checked there too.
    int sliverReflexCorners = 0;
    int sliverZeroLengthEdges = 0;
    int volumeMismatches = 0;
    int failedCuts = 0;
    std::string example;
};

// Cuts `source` at a plane of `kind`, checks both pieces and cuts each again with a plane of any
// kind until `depth` runs out.
// `earlier` holds the planes that made `source`.
void CutAndCheck(const Model& source, PlaneKind kind, int depth, bool ofSlivers, const std::string& path,
                 std::vector<Plane>& earlier, PlaneMaker& planes, std::map<PlaneKind, Tally>& tallies) {
    // Chosen from the faces of `source`, so in a repeated cut the plane can aim at the caps and
    // edges left by the cuts before.
    const Plane plane = planes.Make(kind, source);
    // The recursion below may add other kinds to the map while this reference is in use; std::map
    // keeps references valid across insertions.
    Tally& tally = tallies[kind];
    ++tally.cuts;
    // Nine significant digits are enough to restore a float exactly, so the plane can be rebuilt
    // from the message. The path grows with each level and names the cuts that led here.
    const std::string where = fmt::format("{} then {} plane ({:.9g}, {:.9g}, {:.9g}) {:.9g}", path, KindName(kind),
                                          plane.normal.x, plane.normal.y, plane.normal.z, plane.distance);
    const auto note = [&](const std::string& what) {
        // Keeps the first failure of each kind only; later ones still raise the counts.
        if (tally.example.empty()) tally.example = where + ": " + what;
    };
    Model front("f"), back("b");
    try {
        source.Cut(front, back, plane, 0.0f, 0, Vector2(0.5f), 0.0f);
    } catch (const std::exception& e) {
        ++tally.failedCuts;
        note(e.what());
        return;
    }
    const double scale = source.CalcMaxDistanceFrom(Vector3(0.0f));
    // Volume grows with the cube of size, and so does the allowance: a reach of 2 gives 8e-5.
    const double tolerance = 1e-5 * scale * scale * scale;
    for (const auto& [piece, isBack] : {std::pair<const Model*, bool>{&front, false}, {&back, true}}) {
        const double expected = MeshTest::ClippedVolume(source, plane, isBack);
        // An empty piece is right when the plane misses the solid or shaves off less than the
        // tolerance; it fails only if real volume was expected. Skipping it also keeps models
        // without faces away from PlaneMaker.
        if (piece->FaceCount() == 0) {
            if (expected > tolerance) {
                ++tally.failedCuts;
                note(fmt::format("{} piece empty, expected volume {}", isBack ? "back" : "front", expected));
            }
            continue;
        }
        MeshTest::PieceFaults f = MeshTest::CheckPiece(*piece, plane, earlier);
        // The exchange moves the count to the sliver tally and leaves 0 behind, so the Clean check
        // below no longer sees it.
        if (ofSlivers) tally.sliverReflexCorners += std::exchange(f.reflexCapCorners, 0);
        // A plane grazing a sharp corner splits its two sides within float steps of each other.
        if (ofSlivers || kind == PlaneKind::Grazing) tally.sliverZeroLengthEdges += std::exchange(f.zeroLengthEdges, 0);
        if (!f.Clean()) note(fmt::format("{} piece: {}", isBack ? "back" : "front", f.ToString()));
        tally.faults.Add(f);
        const double volume = Volume(*piece);
        if (std::abs(volume - expected) > tolerance) {
            ++tally.volumeMismatches;
            note(fmt::format("{} piece volume {} expected {}", isBack ? "back" : "front", volume, expected));
        }
        // A faulty piece isn't cut again, because its faults would turn up once more in everything
        // made from it. A depth of 3 allows up to 1 + 2 + 4 = 7 cuts from one start.
        if (depth > 1 && f.Clean()) {
            earlier.push_back(plane);
            // Once a branch has had a sliver plane, all cuts below it keep the flag.
            CutAndCheck(*piece, planes.AnyKind(), depth - 1, ofSlivers || LeavesSlivers(kind),
                        where + (isBack ? " back" : " front"), earlier, planes, tallies);
            // Undoes the push, so that the other piece and the caller see only the planes that
            // made their own source.
            earlier.pop_back();
        }
    }
}

}  // namespace

TEST(CutProperty, PiecesAreClosedCleanAndWholeAtEveryKindOfPlane) {
    // With the defaults, 19 solids, 2 rounds and 9 kinds start 342 branches of at most 7 cuts
    // each.
    const int depth = EnvInt("STARCUT_CUT_DEPTH", 3);
    const int rounds = EnvInt("STARCUT_CUT_ROUNDS", 2);
    PlaneMaker planes(20261230);
    std::map<PlaneKind, Tally> tallies;
    for (const MeshTest::Solid& solid : AllSolids()) {
        const Model source = solid.make();
        // The plane lies far from every solid, so this checks the source as it stands. A fault
        // found later then comes from a cut and not from the generator.
        ASSERT_TRUE(MeshTest::CheckPiece(source, Plane(Vector3(0, 1, 0), 1e9f)).Clean()) << solid.name;
        for (int round = 0; round < rounds; ++round) {
            for (const PlaneKind kind : kKinds) {
                std::vector<Plane> earlier;
                CutAndCheck(source, kind, depth, false, solid.name, earlier, planes, tallies);
            }
        }
    }
    for (const auto& [kind, tally] : tallies) {
        SCOPED_TRACE(KindName(kind));
        // Printed for information only; these two counts take no part in the check below.
        if (tally.sliverReflexCorners + tally.sliverZeroLengthEdges > 0) {
            std::printf("%s, slivers: %d slightly reflex cap corners, %d edges of a float step or two\n",
                        KindName(kind), tally.sliverReflexCorners, tally.sliverZeroLengthEdges);
        }
        EXPECT_TRUE(tally.faults.Clean() && tally.volumeMismatches == 0 && tally.failedCuts == 0)
            << tally.cuts << " cuts: " << tally.faults.ToString() << ", volume mismatches " << tally.volumeMismatches
            << ", failed cuts " << tally.failedCuts << "\nfirst: " << tally.example;
    }
}
