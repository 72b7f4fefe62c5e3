#pragma once
// An independent check of a cut piece: it reads only positions, rings and the exported triangles,
// never the model's own flags, and measures "zero" in float steps of the coordinates involved.

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "parvo/mesh/Model.h"
#include "parvo/mesh/Plane.h"

namespace MeshTest {

struct PieceFaults {
    int openEdges = 0;         // a directed edge without its reverse
    int nonManifoldEdges = 0;  // a directed edge used by more than one face
    int brokenPairs = 0;       // a pair link that does not join the reverse edge
    int nonSimpleCaps = 0;     // a cap ring visiting one position twice
    int reflexCapCorners = 0;  // a cap corner turning against the cap's normal
    int zeroLengthEdges = 0;
    int zeroAreaTriangles = 0;  // of the exported triangles

    bool Clean() const {
        return openEdges + nonManifoldEdges + brokenPairs + nonSimpleCaps + reflexCapCorners + zeroLengthEdges +
                   zeroAreaTriangles ==
               0;
    }
    void Add(const PieceFaults& o) {
        openEdges += o.openEdges;
        nonManifoldEdges += o.nonManifoldEdges;
        brokenPairs += o.brokenPairs;
        nonSimpleCaps += o.nonSimpleCaps;
        reflexCapCorners += o.reflexCapCorners;
        zeroLengthEdges += o.zeroLengthEdges;
        zeroAreaTriangles += o.zeroAreaTriangles;
    }
    std::string ToString() const {
        return fmt::format("open {} non-manifold {} broken pairs {} non-simple caps {} reflex cap corners {} "
                           "zero-length edges {} zero-area triangles {}",
                           openEdges, nonManifoldEdges, brokenPairs, nonSimpleCaps, reflexCapCorners, zeroLengthEdges,
                           zeroAreaTriangles);
    }
};

// Two float steps of the largest coordinate among the points: closer than this is the same point,
// a height below it over a line is on the line.
inline double FloatSteps(std::initializer_list<Engine::Vector3> points) {
    float m = 0.0f;
    for (const Engine::Vector3& p : points) m = std::max({m, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    return 2.0 * FLT_EPSILON * m;
}

// Height of b over the line a -> c, in double.
inline double HeightOverLine(const Engine::Vector3& a, const Engine::Vector3& b, const Engine::Vector3& c) {
    const glm::dvec3 ab = glm::dvec3(b) - glm::dvec3(a);
    const glm::dvec3 ac = glm::dvec3(c) - glm::dvec3(a);
    const double len = glm::length(ac);
    return len > 0.0 ? glm::length(glm::cross(ac, ab)) / len : glm::length(ab);
}

// `plane` is the cut that made the piece; `earlierPlanes` the cuts that made the pieces it was cut
// from, where the solid may have touched a plane along an edge too.
inline PieceFaults CheckPiece(const Parvo::Model& piece, const Parvo::Plane& plane,
                              std::span<const Parvo::Plane> earlierPlanes = {}) {
    using Engine::Vector3;
    using Key = std::array<float, 6>;
    PieceFaults faults;
    std::map<Key, int> directed;
    const auto key = [](const Vector3& a, const Vector3& b) { return Key{a.x, a.y, a.z, b.x, b.y, b.z}; };
    for (const Parvo::Face* f : piece.Faces()) {
        const Parvo::HalfEdge* e = f->FirstEdge();
        bool onPlane = true;
        std::vector<Vector3> ring;
        for (int i = 0; i < f->EdgeCount(); ++i, e = e->Next()) {
            const Vector3 a = e->BeginPosition();
            const Vector3 b = e->EndPosition();
            ring.push_back(a);
            ++directed[key(a, b)];
            const Parvo::HalfEdge* p = e->Pair();
            if (p && (p->Pair() != e || p->BeginPosition() != b || p->EndPosition() != a)) ++faults.brokenPairs;
            if (glm::length(glm::dvec3(b) - glm::dvec3(a)) <= FloatSteps({a, b})) ++faults.zeroLengthEdges;
            onPlane &= std::abs(plane.GetDistanceToPoint(a)) < 1e-5f;
        }
        if (!onPlane) continue;
        // A cap (or a face of the solid lying in the plane): simple and convex at every corner.
        std::vector<Vector3> sorted = ring;
        std::sort(sorted.begin(), sorted.end(), [](const Vector3& a, const Vector3& b) {
            return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
        });
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) ++faults.nonSimpleCaps;
        const glm::dvec3 m(f->Normal());
        const int n = static_cast<int>(ring.size());
        for (int i = 0; i < n; ++i) {
            const Vector3& p = ring[(i + n - 1) % n];
            const Vector3& c = ring[i];
            const Vector3& r = ring[(i + 1) % n];
            // A reflex corner turns against the cap's normal. A straight corner (a point split off
            // an edge between two others on one line) may turn either way by rounding, the more
            // so where the plane is nearly parallel to the faces it splits; like the model, take
            // turns of a sine below 1e-4 as straight.
            const glm::dvec3 a = glm::dvec3(c) - glm::dvec3(p);
            const glm::dvec3 b = glm::dvec3(r) - glm::dvec3(c);
            const glm::dvec3 turn = glm::cross(a, b);
            const bool straight = glm::length(turn) <= 1e-4 * glm::length(a) * glm::length(b);
            if (!straight && glm::dot(turn, m) < 0.0) ++faults.reflexCapCorners;
        }
    }
    for (const auto& [k, count] : directed) {
        const auto reverse = directed.find(Key{k[3], k[4], k[5], k[0], k[1], k[2]});
        if (reverse == directed.end()) {
            ++faults.openEdges;
            continue;
        }
        // Where the solid touches the plane along an edge from the front (or the back) only, the
        // piece on that side is two parts meeting at that edge: its caps on both sides and the
        // two faces of the solid all use it, in both directions alike; so do the pieces later cut
        // from it. Nowhere else may an edge be used more than once each way.
        const auto alongEdge = [&](const Parvo::Plane& p) {
            return std::abs(p.GetDistanceToPoint(Vector3(k[0], k[1], k[2]))) < 1e-5f &&
                   std::abs(p.GetDistanceToPoint(Vector3(k[3], k[4], k[5]))) < 1e-5f;
        };
        const bool touching = reverse->second == count &&
                              (alongEdge(plane) || std::any_of(earlierPlanes.begin(), earlierPlanes.end(), alongEdge));
        if (count > 1 && !touching) faults.nonManifoldEdges += count - 1;
    }

    std::vector<Vector3> positions;
    std::vector<Parvo::Model::PrimitiveList> lists;
    piece.ToArrays(positions, nullptr, nullptr, nullptr, nullptr, lists);
    for (const auto& list : lists) {
        const std::vector<int>& idx = list.Indices();
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            const Vector3& a = positions[idx[i]];
            const Vector3& b = positions[idx[i + 1]];
            const Vector3& c = positions[idx[i + 2]];
            // The height over the longest side.
            const double ab = glm::length(glm::dvec3(b) - glm::dvec3(a));
            const double bc = glm::length(glm::dvec3(c) - glm::dvec3(b));
            const double ca = glm::length(glm::dvec3(a) - glm::dvec3(c));
            const double h = ab >= bc && ab >= ca ? HeightOverLine(a, c, b)
                             : bc >= ca           ? HeightOverLine(b, a, c)
                                                  : HeightOverLine(c, b, a);
            if (h <= FloatSteps({a, b, c})) ++faults.zeroAreaTriangles;
        }
    }
    return faults;
}

// The volume of the part of `model` in front of the plane (behind it with `back`), from the
// model's own fan triangles clipped in double: measured from a point on the plane, the cap adds
// nothing, so no cap is needed. Exact for planar faces.
inline double ClippedVolume(const Parvo::Model& model, const Parvo::Plane& plane, bool back) {
    const glm::dvec3 n(plane.normal);
    const double side = back ? -1.0 : 1.0;
    const glm::dvec3 origin = -n * static_cast<double>(plane.distance) / glm::dot(n, n);
    const auto dist = [&](const glm::dvec3& p) { return side * glm::dot(n, p - origin); };
    double sum = 0.0;
    std::vector<glm::dvec3> in;
    for (const Parvo::Face* f : model.Faces()) {
        const Parvo::HalfEdge* first = f->FirstEdge();
        const glm::dvec3 p0 = glm::dvec3(first->BeginPosition()) - origin;
        const Parvo::HalfEdge* e = first->Next();
        for (int i = 2; i < f->EdgeCount(); ++i, e = e->Next()) {
            const glm::dvec3 tri[3] = {p0, glm::dvec3(e->BeginPosition()) - origin,
                                       glm::dvec3(e->EndPosition()) - origin};
            in.clear();
            for (int k = 0; k < 3; ++k) {
                const glm::dvec3& a = tri[k];
                const glm::dvec3& b = tri[(k + 1) % 3];
                const double da = dist(a + origin);
                const double db = dist(b + origin);
                if (da >= 0) in.push_back(a);
                if ((da >= 0) != (db >= 0)) in.push_back(a + (b - a) * (da / (da - db)));
            }
            for (std::size_t k = 2; k < in.size(); ++k) sum += glm::dot(in[0], glm::cross(in[k - 1], in[k])) / 6.0;
        }
    }
    return sum;
}

}  // namespace MeshTest
