#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "parvo/hypercasual/meshoptimizer/MeshOptimizer.h"

using Engine::Vector3;
using Parvo::HyperCasual::MeshOptimizer;

namespace {

struct Mesh {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<int> indices;
};

// A flat mesh in the z = 0 plane facing +z, with a corner list and triangles over it.
Mesh Flat(std::vector<Vector3> corners, std::vector<int> indices) {
    Mesh mesh{std::move(corners), {}, std::move(indices)};
    mesh.normals.assign(mesh.positions.size(), Vector3(0, 0, 1));
    return mesh;
}

Mesh Optimized(const Mesh& src, float parallelThreshold = 0.999f, int precisionBits = 16) {
    Mesh out;
    MeshOptimizer::Optimize(src.positions, src.normals, src.indices, out.positions, out.normals, out.indices,
                            parallelThreshold, precisionBits);
    return out;
}

// Signed area of each triangle about +z; all must be positive for a flat mesh facing +z.
std::vector<float> TriangleAreas(const Mesh& mesh) {
    std::vector<float> areas;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vector3& a = mesh.positions[static_cast<std::size_t>(mesh.indices[i])];
        const Vector3& b = mesh.positions[static_cast<std::size_t>(mesh.indices[i + 1])];
        const Vector3& c = mesh.positions[static_cast<std::size_t>(mesh.indices[i + 2])];
        areas.push_back(0.5f * glm::cross(b - a, c - a).z);
    }
    return areas;
}

float TotalArea(const Mesh& mesh) {
    float sum = 0.0f;
    for (const float a : TriangleAreas(mesh)) sum += a;
    return sum;
}

std::string ErrorOf(const Mesh& mesh) {
    try {
        Optimized(mesh);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// n separate triangles, each a unit right triangle at its own x.
Mesh SeparateTriangles(int n) {
    Mesh mesh;
    for (int i = 0; i < n; ++i) {
        const float x = 3.0f * i;
        for (const Vector3& p : {Vector3(x, 0, 0), Vector3(x + 1, 0, 0), Vector3(x, 1, 0)}) {
            mesh.indices.push_back(static_cast<int>(mesh.positions.size()));
            mesh.positions.push_back(p);
        }
    }
    mesh.normals.assign(mesh.positions.size(), Vector3(0, 0, 1));
    return mesh;
}

// An n × n grid of unit squares, two triangles each, on shared vertices.
Mesh Grid(int n) {
    std::vector<Vector3> corners;
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) corners.emplace_back(x, y, 0);
    }
    std::vector<int> indices;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int i = y * (n + 1) + x;
            indices.insert(indices.end(), {i, i + 1, i + n + 2, i, i + n + 2, i + n + 1});
        }
    }
    return Flat(std::move(corners), std::move(indices));
}

}  // namespace

TEST(MeshOptimizer, SquareOfTwoTrianglesStaysTwoTrianglesOnFourVertices) {
    // Six unwelded corners, as an exporter with per-face vertices writes them.
    const Mesh square = Flat({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3, 4, 5});
    std::vector<Vector3> positions, normals;
    std::vector<int> indices;
    MeshOptimizer::MergeVertices(square.positions, square.normals, square.indices, positions, normals, indices);
    EXPECT_EQ(positions.size(), 4u);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));

    std::list<MeshOptimizer::Band> bands;
    MeshOptimizer::CreateBands(positions, indices, bands);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands.front().ToString(), "[0, 1, 2, 3]");

    const Mesh out = Optimized(square);
    EXPECT_EQ(out.positions.size(), 4u);
    ASSERT_EQ(out.indices.size(), 6u);
    for (const float area : TriangleAreas(out)) EXPECT_FLOAT_EQ(area, 0.5f);
    for (const Vector3& n : out.normals) EXPECT_EQ(n, Vector3(0, 0, 1));
}

TEST(MeshOptimizer, CollinearCornersAndConcaveOutline) {
    const struct {
        const char* what;
        Mesh mesh;
        std::size_t vertices, triangles;
        float area;
    } cases[] = {
        // A 2 × 1 strip of four triangles: the middle corners of the long sides are straight.
        {"strip", Flat({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}}, {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4}),
         4, 2, 2.0f},
        // An L of three unit squares: six outline corners survive, four triangles cover them.
        {"L", Flat({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}},
                   {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 3, 4, 7, 3, 7, 6}),
         6, 4, 3.0f},
        // Joined triangles that share two edges leave spikes and inner corners behind.
        {"3 x 3 grid", Grid(3), 4, 2, 9.0f},
        {"6 x 6 grid", Grid(6), 4, 2, 36.0f},
        // An arrowhead with its notch at (2, 1): the ear at the tip would swallow the notch.
        {"arrowhead", Flat({{2, 3, 0}, {0, 0, 0}, {2, 1, 0}, {4, 0, 0}}, {0, 1, 2, 2, 3, 0}), 4, 2, 4.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Mesh out = Optimized(c.mesh);
        EXPECT_EQ(out.positions.size(), c.vertices);
        EXPECT_EQ(out.indices.size(), 3 * c.triangles);
        // Positive triangles adding up to the outline's area cover it without overlap.
        for (const float area : TriangleAreas(out)) EXPECT_GT(area, 0.0f);
        EXPECT_FLOAT_EQ(TotalArea(out), c.area);
    }
}

TEST(MeshOptimizer, OppositeWindingsAreNotJoined) {
    // Both triangles run the edge 0 → 1 in the same direction, so one of them faces the other way.
    const Mesh mesh = Flat({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}}, {0, 1, 2, 0, 1, 3});
    std::list<MeshOptimizer::Band> bands;
    MeshOptimizer::CreateBands(mesh.positions, mesh.indices, bands);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands.front().normal, Vector3(0, 0, 1));
    EXPECT_EQ(bands.back().normal, Vector3(0, 0, -1));
    // Each keeps its own triangle.
    const Mesh out = Optimized(mesh);
    EXPECT_EQ(out.indices, (std::vector<int>{2, 0, 1, 3, 0, 1}));
}

TEST(MeshOptimizer, LimitsEndTheRunWithTheirMessage) {
    EXPECT_EQ(ErrorOf(SeparateTriangles(100)), "BAKANA D");
    EXPECT_EQ(ErrorOf(SeparateTriangles(99)), "");
    EXPECT_EQ(Optimized(SeparateTriangles(99)).indices.size(), 3u * 99);

    // A fan of 120 triangles around a centre: one band whose corner count passes 100.
    Mesh fan;
    fan.positions.push_back({0, 0, 0});
    for (int i = 0; i < 120; ++i) {
        const float angle = 2.0f * 3.14159265f * i / 120.0f;
        fan.positions.push_back({std::cos(angle), std::sin(angle), 0});
    }
    for (int i = 0; i < 120; ++i) fan.indices.insert(fan.indices.end(), {0, 1 + i, 1 + (i + 1) % 120});
    fan.normals.assign(fan.positions.size(), Vector3(0, 0, 1));
    const std::string error = ErrorOf(fan);
    EXPECT_TRUE(error == "BAKANA 1" || error == "BAKANA 2") << error;

    Mesh broken = Flat({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 3});
    EXPECT_THROW(Optimized(broken), std::invalid_argument);
}

TEST(MeshOptimizer, BandCleanUp) {
    const std::vector<Vector3> positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {3, 3, 0}};
    MeshOptimizer::Band band(0, 1, 3, positions);
    const struct {
        std::list<int> before;
        std::list<int> after;
    } simplify[] = {
        {{0, 0, 1, 3, 3}, {0, 1, 3}},        // doubled corners, across the wrap as well
        {{0, 1, 5, 1, 3, 4}, {0, 1, 3, 4}},  // one spike
        {{0, 1, 2, 5, 2, 1, 3}, {0, 1, 3}},  // a spike left behind by removing another
        {{1, 5}, {}},                        // there and back
    };
    for (const auto& c : simplify) {
        SCOPED_TRACE(band.ToString());
        band.indices = c.before;
        band.Simplify();
        EXPECT_EQ(band.indices, c.after);
    }

    band.indices = {0, 1, 2, 3, 4};
    band.RemoveRedundant(positions, 0.999f);
    EXPECT_EQ(band.indices, (std::list<int>{0, 2, 3, 4}));
}

TEST(MeshOptimizer, SnappingAndGeometryTests) {
    const struct {
        float x;
        int precision;
        float snapped;
    } cases[] = {{0.3f, 4, 0.25f}, {0.375f, 4, 0.5f}, {-0.375f, 4, -0.5f}, {-0.3f, 4, -0.25f}, {1.126f, 100, 1.13f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_FLOAT_EQ(MeshOptimizer::QuantizeNumber(c.x, c.precision), c.snapped);
    }
    std::vector<Vector3> snapped;
    MeshOptimizer::QuantizeNumbers(std::vector<Vector3>{{0.3f, -0.375f, 7.0f}}, snapped, 34);  // 34 mod 32 = 2
    EXPECT_EQ(snapped.front(), Vector3(0.25f, -0.5f, 7.0f));

    using Band = MeshOptimizer::Band;
    const Vector3 up(0, 0, 1), t0(0, 0, 0), t1(2, 0, 0), t2(0, 2, 0);
    EXPECT_TRUE(Band::TestInclusionPointInTriangle({0.5f, 0.5f, 3.0f}, t0, t1, t2, up));  // height does not count
    EXPECT_TRUE(Band::TestInclusionPointInTriangle({1, 0, 0}, t0, t1, t2, up));           // on an edge
    EXPECT_FALSE(Band::TestInclusionPointInTriangle(t1, t0, t1, t2, up));                 // a corner
    EXPECT_FALSE(Band::TestInclusionPointInTriangle({2, 2, 0}, t0, t1, t2, up));
    EXPECT_TRUE(Band::TestIntersectionLineSegment({0, 0, 0}, {2, 2, 0}, {0, 2, 5}, {2, -2, -5}, up * 3.0f));
    EXPECT_FALSE(Band::TestIntersectionLineSegment({0, 0, 0}, {1, 1, 0}, {0, 2, 0}, {1, -1, 0}, up));  // ends touch
    EXPECT_FALSE(Band::TestIntersectionLineSegment({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, up));   // parallel
}

TEST(MeshOptimizer, LogsItsSteps) {
    std::vector<std::string> lines;
    const int id = Engine::Log::AddListener([&](const std::string& m, const std::string&, Engine::LogType) { lines.push_back(m); });
    const Mesh square = Flat({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3});
    Optimized(square);
    MeshOptimizer::Count(square.positions, square.normals, square.indices);
    Engine::Log::RemoveListener(id);
    const auto has = [&](const std::string& text) {
        for (const std::string& line : lines) {
            if (line == text) return true;
        }
        return false;
    };
    EXPECT_TRUE(has("MergeVertices: 4 -> 4"));
    EXPECT_TRUE(has("[Vertices 4]\n\t0\t(0.00, 0.00, 0.00)\n\t1\t(1.00, 0.00, 0.00)\n\t2\t(1.00, 1.00, 0.00)\n"
                    "\t3\t(0.00, 1.00, 0.00)\n[Triangles 6]\n\t0\t0 1 2\n\t3\t0 2 3\n"));
    EXPECT_TRUE(has("[Band n=(0.00, 0.00, 1.00)]\n\t0\t(0.00, 0.00, 0.00)\n\t1\t(1.00, 0.00, 0.00)\n"
                    "\t2\t(1.00, 1.00, 0.00)\n\t3\t(0.00, 1.00, 0.00)\n"));
    EXPECT_TRUE(has("remove ear: 0 4"));
    EXPECT_TRUE(has("Count: 4 4 4"));
}
