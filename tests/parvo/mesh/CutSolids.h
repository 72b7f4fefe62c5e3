#pragma once
// Hand-built solids for the cut tests: boxes in several triangulations, a rotated box, and
// prisms over non-convex outlines (L and U).

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ModelCorpus.h"

namespace MeshTest::Solids {

using Engine::Vector2;
using Engine::Vector3;
using Parvo::Model;

// A model from polygons given by their corner positions; `smooth` shares one vertex per position,
// otherwise every face has its own corners (hard edges). Rings are turned outward if need be.
inline Model FromPolygons(const std::string& name, std::vector<std::vector<Vector3>> polygons, bool smooth) {
    const auto build = [&] {
        std::vector<Vector3> positions;
        std::vector<int> indices;
        std::map<std::tuple<float, float, float>, int> shared;
        for (const auto& polygon : polygons) {
            indices.push_back(static_cast<int>(polygon.size()));
            for (const Vector3& p : polygon) {
                const auto [it, added] = shared.try_emplace({p.x, p.y, p.z}, static_cast<int>(positions.size()));
                if (!smooth || added) positions.push_back(p);
                indices.push_back(smooth ? it->second : static_cast<int>(positions.size()) - 1);
            }
        }
        const Model::PrimitiveList lists[] = {Model::PrimitiveList(Parvo::PrimitiveType::Polygons, indices)};
        return Model(name, positions, {}, {}, {}, {}, lists, -1.0f);
    };
    Model m = build();
    if (Volume(m) < 0) {
        for (auto& polygon : polygons) std::reverse(polygon.begin(), polygon.end());
        m = build();
    }
    return m;
}

// The unit box's six sides as rings of four corners, each wound the same way about its normal.
inline std::vector<std::vector<Vector3>> BoxSides(const Engine::Quaternion& rotation = Engine::Math::Identity()) {
    std::vector<std::vector<Vector3>> sides;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float s : {-0.5f, 0.5f}) {
            Vector3 n(0.0f);
            n[axis] = s;
            Vector3 a(0.0f), b(0.0f);
            a[(axis + 1) % 3] = 0.5f;
            b[(axis + 2) % 3] = s > 0 ? 0.5f : -0.5f;
            sides.push_back({rotation * (n - a - b), rotation * (n + a - b), rotation * (n + a + b),
                             rotation * (n - a + b)});
        }
    }
    return sides;
}

// Boxes in four triangulations: quads, two triangles per side either way, a fan about each side's
// centre; and a rotated box.
inline Model BoxQuads() { return FromPolygons("boxQuads", BoxSides(), false); }
inline Model BoxTriangles(bool otherDiagonal, bool smooth) {
    std::vector<std::vector<Vector3>> tris;
    for (const auto& s : BoxSides()) {
        const int k = otherDiagonal ? 1 : 0;
        tris.push_back({s[k], s[k + 1], s[(k + 2) % 4]});
        tris.push_back({s[k], s[(k + 2) % 4], s[(k + 3) % 4]});
    }
    return FromPolygons("boxTriangles", tris, smooth);
}
inline Model BoxFans() {
    std::vector<std::vector<Vector3>> tris;
    for (const auto& s : BoxSides()) {
        const Vector3 c = (s[0] + s[2]) * 0.5f;
        for (int i = 0; i < 4; ++i) tris.push_back({c, s[i], s[(i + 1) % 4]});
    }
    return FromPolygons("boxFans", tris, true);
}
inline Model RotatedBox() {
    const auto q = glm::angleAxis(0.7f, Engine::Math::Normalize(Vector3(1, 2, 3)));
    return FromPolygons("rotatedBox", BoxSides(q), false);
}

// A prism over a plane polygon (x, z) given with a triangulation of it.
inline Model Prism(const std::string& name, const std::vector<Vector2>& outline, const std::vector<std::array<int, 3>>& tris) {
    const auto top = [&](int i) { return Vector3(outline[i].x, 0.5f, outline[i].y); };
    const auto bottom = [&](int i) { return Vector3(outline[i].x, -0.5f, outline[i].y); };
    std::vector<std::vector<Vector3>> polygons;
    for (const auto& t : tris) {
        polygons.push_back({top(t[0]), top(t[1]), top(t[2])});
        polygons.push_back({bottom(t[2]), bottom(t[1]), bottom(t[0])});
    }
    const int n = static_cast<int>(outline.size());
    for (int i = 0; i < n; ++i) polygons.push_back({bottom(i), bottom((i + 1) % n), top((i + 1) % n), top(i)});
    return FromPolygons(name, polygons, false);
}
inline Model LPrism() {
    return Prism("L", {{0, 0}, {1, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, 1}},
                 {{{3, 4, 5}}, {{3, 5, 0}}, {{3, 0, 1}}, {{3, 1, 2}}});
}
inline Model UPrism() {
    return Prism("U", {{0, 0}, {1.5f, 0}, {1.5f, 1}, {1, 1}, {1, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, 1}},
                 {{{0, 1, 4}}, {{0, 4, 5}}, {{1, 2, 3}}, {{1, 3, 4}}, {{0, 5, 6}}, {{0, 6, 7}}});
}

}  // namespace MeshTest::Solids
