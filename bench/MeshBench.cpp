// Mesh modelling against its peers: building a half-edge model (OpenMesh), cutting a closed solid
// into two closed pieces through the middle and at 16 random planes (CGAL's clip, once per side),
// and the whole cost of one enemy-part cut as the game runs it (ours only).

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/clip.h>
#include <CGAL/Surface_mesh.h>
#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>

#include <cmath>
#include <random>
#include <unordered_map>

#include "Compare.h"
#include "engine/core/Mesh.h"
#include "parvo/mesh/Model.h"
#include "parvo/mesh/ModelGenerator.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using Parvo::Model;
using Parvo::ModelGenerator;
using Parvo::Plane;

const Vector3 kUp(0, 1, 0);
const Vector2 kURange(0, 1);
const Vector2 kVRange(0.05f, 0.95f);

// Capsule divisions giving about `faces` faces: H (2R + 3) faces.
std::pair<int, int> CapsuleDivisions(int faces) {
    const int h = std::max(3, static_cast<int>(std::lround(std::sqrt(2.0 * faces))));
    const int r = std::max(0, static_cast<int>(std::lround((static_cast<double>(faces) / h - 3.0) / 2.0)));
    return {h, r};
}

// Torus divisions giving about `faces` quadrilaterals.
std::pair<int, int> TorusDivisions(int faces) {
    const int u = std::max(3, static_cast<int>(std::lround(std::sqrt(faces / 2.0))));
    return {std::max(3, static_cast<int>(std::lround(static_cast<double>(faces) / u))), u};
}

Model MakeSolid(const std::string& shape, int faces) {
    if (shape == "torus") {
        const auto [t, u] = TorusDivisions(faces);
        return ModelGenerator::GenerateTorus("Torus", kUp, 0.5f, 0.2f, t, u, kURange, kVRange);
    }
    const auto [h, r] = CapsuleDivisions(faces);
    return ModelGenerator::GenerateCapsule("Capsule", kUp, 0.5f, 1.0f, 0.25f, h, r, kURange, kVRange);
}

// The arrays a solid is built from, and the same surface welded by position for the peers.
struct Arrays {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Model::PrimitiveList> lists;  // one polygon list
    std::vector<Vector3> weldedPositions;
    std::vector<std::vector<int>> weldedFaces;
    int faceCount = 0;
};

Arrays ArraysOf(const Model& m) {
    Arrays a;
    std::vector<Model::PrimitiveList> triangles;
    m.ToArrays(a.positions, &a.normals, nullptr, &a.uvs, nullptr, triangles);
    std::vector<int> polygons;
    std::unordered_map<const Parvo::VertexPosition*, int> weld;
    for (const Parvo::Face* f : m.Faces()) {
        polygons.push_back(f->EdgeCount());
        std::vector<int> welded;
        const Parvo::HalfEdge* e = f->FirstEdge();
        for (int i = 0; i < f->EdgeCount(); ++i, e = e->Next()) {
            polygons.push_back(static_cast<int>(e->Begin()->Index()));
            const auto [it, added] = weld.try_emplace(e->Begin()->VertexPosition(), static_cast<int>(weld.size()));
            if (added) a.weldedPositions.push_back(e->BeginPosition());
            welded.push_back(it->second);
        }
        a.weldedFaces.push_back(std::move(welded));
    }
    a.lists.emplace_back(Parvo::PrimitiveType::Polygons, std::move(polygons));
    a.faceCount = m.FaceCount();
    return a;
}

void SetFaceCounters(benchmark::State& state, int faces) {
    state.counters["faces"] = faces;
    state.counters["s_per_face"] =
        benchmark::Counter(faces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A plane through the solid's middle, tilted off its axis so that no ring lies in it.
Plane MiddlePlane() { return Plane(Engine::Math::Normalize(Vector3(0.3f, 1.0f, 0.2f)), 0.0f); }

// Seeded random planes through the solid's reach: most cross it, some cut small caps or miss it.
std::vector<Plane> RandomPlanes(const Model& solid) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float reach = solid.CalcMaxDistanceFrom(Vector3(0.0f));
    std::vector<Plane> planes;
    while (planes.size() < 16) {
        const Vector3 n(unit(random), unit(random), unit(random));
        if (glm::dot(n, n) < 0.01f || glm::dot(n, n) > 1.0f) continue;
        planes.emplace_back(Engine::Math::Normalize(n), unit(random) * reach * 0.9f);
    }
    return planes;
}

using OpenMeshPoly = OpenMesh::PolyMesh_ArrayKernelT<>;

void BuildOurs(benchmark::State& state, const std::string& shape, int size) {
    const Arrays a = ArraysOf(MakeSolid(shape, size));
    for (auto _ : state) {
        Model m("Bench", a.positions, a.normals, {}, a.uvs, {}, a.lists, -1.0f);
        benchmark::DoNotOptimize(m.FaceCount());
    }
    SetFaceCounters(state, a.faceCount);
}

// OpenMesh gets the positions already welded (our build welds them itself) and per-vertex
// normals and texture coordinates.
void BuildOpenMesh(benchmark::State& state, const std::string& shape, int size) {
    const Arrays a = ArraysOf(MakeSolid(shape, size));
    std::vector<OpenMeshPoly::VertexHandle> handles;
    std::vector<OpenMeshPoly::VertexHandle> corners;
    for (auto _ : state) {
        OpenMeshPoly mesh;
        mesh.request_vertex_normals();
        mesh.request_vertex_texcoords2D();
        handles.clear();
        for (std::size_t i = 0; i < a.weldedPositions.size(); ++i) {
            const Vector3& p = a.weldedPositions[i];
            const auto vh = mesh.add_vertex(OpenMeshPoly::Point(p.x, p.y, p.z));
            mesh.set_normal(vh, OpenMeshPoly::Normal(0, 1, 0));
            mesh.set_texcoord2D(vh, OpenMeshPoly::TexCoord2D(0, 0));
            handles.push_back(vh);
        }
        for (const auto& face : a.weldedFaces) {
            corners.clear();
            for (const int i : face) corners.push_back(handles[i]);
            mesh.add_face(corners);
        }
        benchmark::DoNotOptimize(mesh.n_faces());
    }
    SetFaceCounters(state, a.faceCount);
}

// Cuts at each of `planes` per iteration (one plane: the middle one).
void CutOurs(benchmark::State& state, const std::string& shape, int size, bool randomPlanes) {
    const Model source = MakeSolid(shape, size);
    const std::vector<Plane> planes = randomPlanes ? RandomPlanes(source) : std::vector<Plane>{MiddlePlane()};
    Model front("f"), back("b");
    // Every plane's pieces are checked once before the timing: the check walks every half-edge of
    // both pieces, a few per cent of a cut, and is no part of it.
    for (const Plane& plane : planes) {
        source.Cut(front, back, plane, 0.0f, 0, Vector2(0.5f, 0.5f), 0.0f);
        if (!front.IsClosed(true) || !back.IsClosed(true)) {
            state.SkipWithError("a piece is open");
            return;
        }
    }
    for (auto _ : state) {
        for (const Plane& plane : planes) {
            source.Cut(front, back, plane, 0.0f, 0, Vector2(0.5f, 0.5f), 0.0f);
            benchmark::DoNotOptimize(front.FaceCount() + back.FaceCount());
        }
    }
    SetFaceCounters(state, source.FaceCount());
}

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;

SurfaceMesh ToSurfaceMesh(const Arrays& a) {
    SurfaceMesh mesh;
    std::vector<SurfaceMesh::Vertex_index> v;
    for (const Vector3& p : a.weldedPositions) v.push_back(mesh.add_vertex(Kernel::Point_3(p.x, p.y, p.z)));
    for (const auto& face : a.weldedFaces) {
        // clip needs triangles: fan the convex faces.
        for (std::size_t i = 2; i < face.size(); ++i) mesh.add_face(v[face[0]], v[face[i - 1]], v[face[i]]);
    }
    return mesh;
}

// Both halves, each a closed clip on its own copy; the copies are made outside the timing.
void CutCgal(benchmark::State& state, const std::string& shape, int size, bool randomPlanes) {
    const Model solid = MakeSolid(shape, size);
    const Arrays a = ArraysOf(solid);
    const SurfaceMesh source = ToSurfaceMesh(a);
    const std::vector<Plane> planes = randomPlanes ? RandomPlanes(solid) : std::vector<Plane>{MiddlePlane()};
    namespace PMP = CGAL::Polygon_mesh_processing;
    for (auto _ : state) {
        for (const Plane& plane : planes) {
            const Kernel::Plane_3 keepBack(plane.normal.x, plane.normal.y, plane.normal.z, plane.distance);
            state.PauseTiming();
            SurfaceMesh back = source;
            SurfaceMesh front = source;
            state.ResumeTiming();
            PMP::clip(back, keepBack, CGAL::parameters::clip_volume(true));
            PMP::clip(front, keepBack.opposite(), CGAL::parameters::clip_volume(true));
            benchmark::DoNotOptimize(back.number_of_faces() + front.number_of_faces());
        }
    }
    SetFaceCounters(state, a.faceCount);
}

// One blade cut of a sharpened capsule part, as the part does it: the cut, the face-count check,
// both pieces' engine meshes, their convex-hull point lists and the kept piece's surface.
void EnemyPartCut(benchmark::State& state, int size) {
    const auto [h, r] = CapsuleDivisions(size);
    Model part = ModelGenerator::GenerateCapsule("UpperArm", kUp, 0.5f, 1.0f, 0.3f, h, r, kURange, kVRange);
    part.SharpenEdges();
    const Plane plane = MiddlePlane();
    Engine::Mesh keptMesh("DynamicMesh");
    Engine::Mesh pieceMesh("DynamicMesh");
    std::vector<Vector3> keptHull;
    std::vector<Vector3> pieceHull;
    for (auto _ : state) {
        Model front(part.Name() + "_f");
        Model back(part.Name() + "_b");
        part.Cut(front, back, plane, 0.0f, 0, Vector2(0.9f, 0.1f), 0.0f);
        if (front.FaceCount() == 0 || back.FaceCount() == 0) continue;
        back.FillMeshPNTT(keptMesh);
        front.FillMeshPNTT(pieceMesh);
        keptHull.clear();
        for (const auto& entry : back.VertexPositionMap()) keptHull.push_back(entry.key);
        pieceHull.clear();
        for (const auto& entry : front.VertexPositionMap()) pieceHull.push_back(entry.key);
        benchmark::DoNotOptimize(back.CalcSurfaceArea());
        benchmark::DoNotOptimize(keptHull.data());
        benchmark::DoNotOptimize(pieceHull.data());
    }
    SetFaceCounters(state, part.FaceCount());
}

const bool registered = [] {
    const std::vector<int> buildSizes{50, 200, 500, 2000, 5000, 20000};
    const std::vector<int> cutSizes{50, 200, 500, 1000, 2048};
    const std::vector<int> randomCutSizes{200, 2048};
    for (const std::string shape : {"capsule", "torus"}) {
        Bench::Register("mesh", "build_" + shape, "ours", buildSizes,
                        [shape](benchmark::State& s, int n) { BuildOurs(s, shape, n); });
        Bench::Register("mesh", "build_" + shape, "openmesh", buildSizes,
                        [shape](benchmark::State& s, int n) { BuildOpenMesh(s, shape, n); });
        Bench::Register("mesh", "cut_" + shape, "ours", cutSizes,
                        [shape](benchmark::State& s, int n) { CutOurs(s, shape, n, false); });
        Bench::Register("mesh", "cut_" + shape, "cgal", cutSizes,
                        [shape](benchmark::State& s, int n) { CutCgal(s, shape, n, false); }, 3);
        Bench::Register("mesh", "cut_random_" + shape, "ours", randomCutSizes,
                        [shape](benchmark::State& s, int n) { CutOurs(s, shape, n, true); });
        Bench::Register("mesh", "cut_random_" + shape, "cgal", randomCutSizes,
                        [shape](benchmark::State& s, int n) { CutCgal(s, shape, n, true); }, 3);
    }
    Bench::Register("mesh", "enemy_part_cut", "ours", cutSizes, [](benchmark::State& s, int n) { EnemyPartCut(s, n); });
    return true;
}();

}  // namespace
