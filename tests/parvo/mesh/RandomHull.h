#pragma once
// Convex hulls of seeded random points as closed triangle models: solids whose faces lie at no
// particular angle and meet at corners of every shape, unlike the generated solids' even rings.

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "parvo/mesh/Model.h"

namespace MeshTest::Solids {

// The hull of `count` points drawn uniformly in the cube [-0.5, 0.5]^3 from `seed`, each triangle
// wound counter-clockwise seen from outside. Incremental: each point outside the hull so far
// removes the triangles it sees and joins their horizon to itself. Predicates in double on the
// float points, so the hull is exact for the points the model stores.
inline Parvo::Model RandomHull(const std::string& name, int count, std::uint32_t seed) {
    using Engine::Vector3;
    using Tri = std::array<int, 3>;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-0.5f, 0.5f);
    std::vector<Vector3> points;
    for (int i = 0; i < count; ++i) points.emplace_back(coordinate(random), coordinate(random), coordinate(random));

    // How far d lies on the outer side of the triangle a, b, c (times twice its area).
    const auto above = [&](const Tri& t, int d) {
        const glm::dvec3 a(points[t[0]]), b(points[t[1]]), c(points[t[2]]), p(points[d]);
        return glm::dot(glm::cross(b - a, c - a), p - a);
    };
    std::vector<Tri> tris{{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}};
    if (above(Tri{0, 1, 2}, 3) > 0.0) {
        for (Tri& t : tris) std::swap(t[1], t[2]);
    }
    for (int d = 4; d < count; ++d) {
        std::vector<Tri> kept;
        std::map<std::pair<int, int>, int> seen;  // directed edges of the triangles d sees
        for (const Tri& t : tris) {
            if (above(t, d) > 0.0) {
                for (int k = 0; k < 3; ++k) seen[{t[k], t[(k + 1) % 3]}] = 1;
            } else {
                kept.push_back(t);
            }
        }
        if (seen.empty()) continue;  // inside
        // The horizon: edges of seen triangles whose reverse is not seen.
        for (const auto& [edge, unused] : seen) {
            if (!seen.count({edge.second, edge.first})) kept.push_back({edge.first, edge.second, d});
        }
        tris = std::move(kept);
    }

    // Only the points on the hull become positions.
    std::vector<int> index(points.size(), -1);
    std::vector<Vector3> positions;
    std::vector<int> indices;
    for (const Tri& t : tris) {
        for (const int i : t) {
            if (index[i] < 0) {
                index[i] = static_cast<int>(positions.size());
                positions.push_back(points[i]);
            }
            indices.push_back(index[i]);
        }
    }
    const Parvo::Model::PrimitiveList lists[] = {Parvo::Model::PrimitiveList(Parvo::PrimitiveType::Triangles, indices)};
    return Parvo::Model(name, positions, {}, {}, {}, {}, lists, -1.0f);
}

}  // namespace MeshTest::Solids
