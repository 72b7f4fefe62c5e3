#include "parvo/mesh/CapLoops.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "parvo/mesh/FlatMap.h"
#include "parvo/mesh/KeyTypes.h"

namespace Parvo {

namespace {

// The places of a loop's positions by the position's address: a walk or a hole may have a hundred
// corners, which sorting would compare many times.
using PositionPlaces = FlatMap<const VertexPosition*, std::size_t, PointerHash, PointerEqual>;

bool RepeatsAPosition(std::span<Vertex* const> walk) {
    // Short walks (most caps) compare every pair; longer ones go through a table.
    constexpr std::size_t kPairwise = 24;
    if (walk.size() <= kPairwise) {
        for (std::size_t i = 0; i < walk.size(); ++i) {
            for (std::size_t j = i + 1; j < walk.size(); ++j) {
                if (walk[i]->VertexPosition() == walk[j]->VertexPosition()) return true;
            }
        }
        return false;
    }
    PositionPlaces places;
    places.Reserve(walk.size());
    for (std::size_t i = 0; i < walk.size(); ++i) {
        if (!places.TryEmplace(walk[i]->VertexPosition(), i).second) return true;
    }
    return false;
}

}  // namespace

void SplitAtRepeatedPositions(std::span<Vertex* const> walk, std::vector<CapLoop>& loops) {
    if (!RepeatsAPosition(walk)) {
        loops.emplace_back(walk.begin(), walk.end());
        return;
    }
    // Corners wait on a stack; meeting a position on it again closes the loop from its earlier
    // visit, which stays as the corner the walk goes on from.
    CapLoop stack;
    for (Vertex* v : walk) {
        const auto earlier = std::find_if(stack.begin(), stack.end(), [&](const Vertex* w) {
            return w->VertexPosition() == v->VertexPosition();
        });
        if (earlier == stack.end()) {
            stack.push_back(v);
            continue;
        }
        loops.emplace_back(earlier, stack.end());
        stack.erase(earlier + 1, stack.end());
    }
    loops.push_back(std::move(stack));
}


namespace {

using Point = glm::dvec2;

struct Flat {
    std::vector<Point> points;
    double area = 0.0;  // counter-clockwise positive
};

double Cross(const Point& a, const Point& b) { return a.x * b.y - a.y * b.x; }

Flat Flatten(const CapLoop& loop, const Engine::Vector3& t1, const Engine::Vector3& t2) {
    Flat f;
    const glm::dvec3 u(t1);
    const glm::dvec3 v(t2);
    f.points.reserve(loop.size());
    for (const Vertex* corner : loop) {
        const glm::dvec3 p(corner->Position());
        f.points.emplace_back(glm::dot(p, u), glm::dot(p, v));
    }
    // Side by side, the closing side last.
    const std::size_t n = f.points.size();
    for (std::size_t i = 0; i + 1 < n; ++i) f.area += Cross(f.points[i], f.points[i + 1]);
    if (n > 0) f.area += Cross(f.points[n - 1], f.points[0]);
    f.area *= 0.5;
    return f;
}

bool Contains(const std::vector<Point>& polygon, const Point& q) {
    bool inside = false;
    for (std::size_t i = 0, n = polygon.size(), j = n - 1; i < n; j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

// Whether the open segments p-q and a-b cross or touch.
bool SegmentsMeet(const Point& p, const Point& q, const Point& a, const Point& b) {
    const double d1 = Cross(q - p, a - p);
    const double d2 = Cross(q - p, b - p);
    const double d3 = Cross(b - a, p - a);
    const double d4 = Cross(b - a, q - a);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    // An end of one lying on the other counts: the bridge would run through a corner.
    const auto onSegment = [](const Point& s, const Point& e, const Point& x, double side) {
        return side == 0.0 && glm::dot(x - s, x - e) < 0.0;
    };
    return onSegment(p, q, a, d1) || onSegment(p, q, b, d2);
}

// Whether the bridge from m to o crosses no side of the rings, sides at its two ends aside.
bool Reaches(const Point& m, const Point& o, const std::vector<const std::vector<Point>*>& rings) {
    // A side wholly beside the bridge's box can neither cross it nor end on it.
    const Point lo = glm::min(m, o);
    const Point hi = glm::max(m, o);
    for (const std::vector<Point>* ring : rings) {
        for (std::size_t i = 0, n = ring->size(); i < n; ++i) {
            const Point& a = (*ring)[i];
            const Point& b = (*ring)[i + 1 == n ? 0 : i + 1];
            if ((a.x < lo.x && b.x < lo.x) || (a.x > hi.x && b.x > hi.x) || (a.y < lo.y && b.y < lo.y) ||
                (a.y > hi.y && b.y > hi.y)) {
                continue;
            }
            if (a == m || b == m || a == o || b == o) continue;
            if (SegmentsMeet(m, o, a, b)) return false;
        }
    }
    return true;
}

// The corner of `ring` nearest to m that a bridge from m reaches (Reaches), or ring.size(). The
// nearest is nearly always reached, so the corners are taken nearest first without sorting them.
std::size_t NearestReached(const Point& m, const std::vector<Point>& ring,
                           const std::vector<const std::vector<Point>*>& rings) {
    std::vector<double> distance(ring.size());
    std::size_t nearest = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point d = ring[i] - m;
        distance[i] = glm::dot(d, d);
        if (distance[i] < distance[nearest]) nearest = i;
    }
    for (std::size_t tried = 0; tried < ring.size(); ++tried) {
        const std::size_t i = tried == 0 ? nearest
                                         : static_cast<std::size_t>(std::min_element(distance.begin(), distance.end()) -
                                                                    distance.begin());
        if (Reaches(m, ring[i], rings)) return i;
        distance[i] = std::numeric_limits<double>::infinity();
    }
    return ring.size();
}

// A position that `ring` and `hole` both visit: its places in each (the first such corner of the
// ring).
bool SharedCorner(const CapLoop& ring, const CapLoop& hole, std::size_t& ringIndex, std::size_t& holeIndex) {
    PositionPlaces places;
    places.Reserve(hole.size());
    for (std::size_t i = 0; i < hole.size(); ++i) places.TryEmplace(hole[i]->VertexPosition(), i);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (const std::size_t* place = places.Find(ring[i]->VertexPosition())) {
            holeIndex = *place;
            ringIndex = i;
            return true;
        }
    }
    return false;
}

}  // namespace

void BridgeHoles(std::vector<CapLoop>& loops, const Engine::Vector3& normal) {
    // A hole needs an outline around it.
    if (loops.size() < 2) return;
    const Engine::Vector3 t1 = Engine::Math::Normalize(
        glm::cross(normal, std::abs(normal.x) < 0.9f ? Engine::Vector3(1, 0, 0) : Engine::Vector3(0, 1, 0)));
    const Engine::Vector3 t2 = glm::cross(normal, t1);
    std::vector<Flat> flats;
    bool anyHole = false;
    for (const CapLoop& loop : loops) {
        flats.push_back(Flatten(loop, t1, t2));
        anyHole |= flats.back().area < 0.0;
    }
    if (!anyHole) return;

    // Each hole goes to the smallest outline around it, judged by the middle of its first side: a
    // corner of a hole may lie on the outline, where the hole touches it.
    std::vector<std::vector<std::size_t>> holesOf(loops.size());
    std::vector<bool> placed(loops.size(), false);
    for (std::size_t h = 0; h < loops.size(); ++h) {
        if (flats[h].area >= 0.0) continue;
        const Point inside = (flats[h].points[0] + flats[h].points[1]) * 0.5;
        std::size_t best = loops.size();
        for (std::size_t o = 0; o < loops.size(); ++o) {
            if (flats[o].area <= 0.0 || !Contains(flats[o].points, inside)) continue;
            if (best == loops.size() || flats[o].area < flats[best].area) best = o;
        }
        if (best == loops.size()) continue;
        holesOf[best].push_back(h);
        placed[h] = true;
    }

    std::vector<CapLoop> result;
    for (std::size_t o = 0; o < loops.size(); ++o) {
        if (flats[o].area < 0.0) continue;
        std::vector<std::size_t>& holes = holesOf[o];
        if (holes.empty()) {
            result.push_back(std::move(loops[o]));
            continue;
        }
        // The hole reaching farthest along t1 first: the outline's corners beyond it are then
        // the ring's own, never another hole's still to come.
        const auto reach = [&](std::size_t h) {
            const auto& pts = flats[h].points;
            return std::max_element(pts.begin(), pts.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
        };
        std::sort(holes.begin(), holes.end(), [&](std::size_t a, std::size_t b) { return reach(a)->x > reach(b)->x; });
        CapLoop ring = std::move(loops[o]);
        std::vector<Point> ringPoints = std::move(flats[o].points);
        for (std::size_t k = 0; k < holes.size(); ++k) {
            const std::size_t h = holes[k];
            // A hole that touches the outline at a corner (one walk around both, cut apart where
            // it passed that corner twice) joins it there; a bridge elsewhere would leave the
            // outline running through that corner on the hole's side.
            std::size_t oi = 0;
            std::size_t mi = 0;
            bool touching = SharedCorner(ring, loops[h], oi, mi);
            if (!touching) {
                mi = static_cast<std::size_t>(reach(h) - flats[h].points.begin());
                const Point m = flats[h].points[mi];
                std::vector<const std::vector<Point>*> rings{&ringPoints};
                for (std::size_t later = k; later < holes.size(); ++later) rings.push_back(&flats[holes[later]].points);
                const std::size_t visible = NearestReached(m, ringPoints, rings);
                if (visible == ringPoints.size()) {
                    result.push_back(std::move(loops[h]));
                    continue;
                }
                oi = visible;
                touching = ring[oi]->VertexPosition() == loops[h][mi]->VertexPosition();
            }
            // ..., O, M, the hole around back to M, O, ... A hole touching the outline at O
            // needs no bridge: ..., O, the hole from after M around to M, ...
            CapLoop merged(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(oi) + 1);
            std::vector<Point> mergedPoints(ringPoints.begin(), ringPoints.begin() + static_cast<std::ptrdiff_t>(oi) + 1);
            const CapLoop& hole = loops[h];
            const std::size_t n = hole.size();
            for (std::size_t i = touching ? 1 : 0; i <= n; ++i) {
                merged.push_back(hole[(mi + i) % n]);
                mergedPoints.push_back(flats[h].points[(mi + i) % n]);
            }
            const std::size_t rest = touching ? oi + 1 : oi;
            merged.insert(merged.end(), ring.begin() + static_cast<std::ptrdiff_t>(rest), ring.end());
            mergedPoints.insert(mergedPoints.end(), ringPoints.begin() + static_cast<std::ptrdiff_t>(rest), ringPoints.end());
            ring = std::move(merged);
            ringPoints = std::move(mergedPoints);
        }
        result.push_back(std::move(ring));
    }
    for (std::size_t h = 0; h < loops.size(); ++h) {
        if (flats[h].area < 0.0 && !placed[h]) result.push_back(std::move(loops[h]));
    }
    loops = std::move(result);
}

}  // namespace Parvo
