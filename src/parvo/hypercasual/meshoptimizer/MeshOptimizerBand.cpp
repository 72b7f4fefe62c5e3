/*
 * Splices triangles into one cyclic list of corners and later cuts that list back into fewer
 * triangles. A band holds only indices, so each call that needs coordinates must be given the same
 * positions the indices were made for. TryMerge finds a shared edge and lets Merge insert the
 * neighbour's corners; Simplify and RemoveRedundant then thin the cycle, and Triangulate uses it
 * up, asking CanCut about each convex corner. The normal comes from the first triangle, is not
 * updated by joining, and decides which way counts as convex or inside.
 */
#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "parvo/MathUtility.h"
#include "parvo/hypercasual/meshoptimizer/MeshOptimizer.h"

namespace Parvo::HyperCasual {
namespace {

using Vector3 = Engine::Vector3;

// Steps forward round the cycle, from the last element to the first. The iterator must point at an
// element, so the list cannot be empty.
template <class List, class It>
It Next(List& list, It it) {
    ++it;
    return it == list.end() ? list.begin() : it;
}

// Steps back round the cycle: the first element is swapped for end() so that the decrement lands
// on the last one. In a list of one, an element is its own neighbour.
template <class List, class It>
It Prev(List& list, It it) {
    if (it == list.begin()) it = list.end();
    return --it;
}

const Vector3& At(std::span<const Vector3> positions, int index) { return positions[static_cast<std::size_t>(index)]; }

}  // namespace

// The cross product of two successive edges gives the direction: (0,0,0), (1,0,0), (0,1,0) has
// edges (1,0,0) and (−1,1,0) and so the normal (0,0,1).
MeshOptimizer::Band::Band(int i0, int i1, int i2, std::span<const Vector3> positions)
    : indices{i0, i1, i2},
      normal(Engine::Math::Normalize(glm::cross(At(positions, i1) - At(positions, i0), At(positions, i2) - At(positions, i1)))) {}

// Compares each edge of this band with each edge of the other and stops at the first match,
// leaving other unchanged. Further edges the two share are not looked for; they remain in the
// cycle as spikes, which Simplify takes out.
bool MeshOptimizer::Band::TryMerge(Band& other) {
    int scanned = 0;
    for (auto p0 = indices.begin(); p0 != indices.end(); ++p0) {
        if (++scanned > 100) throw std::runtime_error("BAKANA 1");
        const int after = *Next(indices, p0);
        int otherScanned = 0;
        for (auto p1 = other.indices.cbegin(); p1 != other.indices.cend(); ++p1) {
            if (++otherScanned > 100) throw std::runtime_error("BAKANA 2");
            if (*p1 == *p0 && *Prev(other.indices, p1) == after) {
                Merge(other, p0, p1);
                return true;
            }
        }
    }
    return false;
}

void MeshOptimizer::Band::Merge(const Band& other, Corner p0, std::list<int>::const_iterator p1) {
    // Inserting before the same place keeps the inserted corners in their order.
    const Corner place = std::next(p0);
    // Both ends of the shared edge are already in this band, so a triangle adds one corner:
    // joining [2, 1, 3] to [0, 1, 2] across 1 → 2 gives [0, 1, 3, 2].
    const int count = static_cast<int>(other.indices.size()) - 2;
    auto source = Next(other.indices, p1);
    for (int inserted = 0; inserted < count; ++inserted, source = Next(other.indices, source)) {
        if (inserted >= 100) throw std::runtime_error(fmt::format("BAKANA {} {}", inserted, other.indices.size()));
        indices.insert(place, *source);
    }
}

void MeshOptimizer::Band::Simplify() {
    // Removing a spike can expose another (a → b → c → b → a): walk until a walk removes nothing.
    for (bool changed = true; changed;) {
        changed = false;
        // The walk stops at one corner, because that corner would be its own predecessor and be
        // taken for a double.
        for (auto corner = indices.begin(); corner != indices.end() && indices.size() > 1;) {
            const auto previous = Prev(indices, corner);
            if (*previous == *corner) {
                corner = indices.erase(corner);
                changed = true;
                continue;
            }
            const auto next = Next(indices, corner);
            // Equal neighbours mark the tip of a spike: in [0, 2, 1, 2, 3] the corner 1 lies
            // between two 2s, and dropping it with the 2 after it leaves [0, 2, 3].
            if (*previous != *next) {
                ++corner;
                continue;
            }
            // Out and back: the corner and the return to the previous corner go.
            changed = true;
            // This happens when only two corners are left, a → b → a, which enclose nothing.
            // Clearing invalidates every iterator, so the walk has to end here.
            if (next == previous) {
                indices.clear();
                break;
            }
            // Must be read before the erase. When the tip is the last corner, its return corner
            // sits at the front of the list, where the iterator returned by erase would not find
            // it.
            const bool nextIsFirst = next == indices.begin();
            corner = indices.erase(corner);
            if (nextIsFirst) {
                indices.erase(indices.begin());
                corner = indices.end();
            } else {
                corner = indices.erase(corner);
            }
        }
    }
}

void MeshOptimizer::Band::RemoveRedundant(std::span<const Vector3> positions, float parallelThreshold) {
    if (indices.size() <= 1) return;
    // The last corner that stays. Measuring from it, not from a removed corner, makes small turns
    // add up, so a gentle curve is not flattened away completely.
    auto kept = std::prev(indices.end());
    for (auto corner = indices.begin(); corner != indices.end() && indices.size() > 1;) {
        const auto next = Next(indices, corner);
        const Vector3 in = At(positions, *corner) - At(positions, *kept);
        const Vector3 out = At(positions, *next) - At(positions, *corner);
        // Compares cosines without dividing, so an edge of length zero gives 0 > 0 and its corner
        // stays. With a threshold of 0.99 a turn of 5° (cosine 0.996) is removed and one of 10°
        // (0.985) is kept.
        if (glm::dot(in, out) > glm::length(in) * parallelThreshold * glm::length(out)) {
            corner = indices.erase(corner);
        } else {
            kept = corner++;
        }
    }
}

void MeshOptimizer::Band::Triangulate(std::span<const Vector3> positions, std::vector<int>& dstIndices) {
    // Each ear takes away one corner, so n corners give at most n − 2 triangles and two indices
    // remain at the end. The cast comes before the subtraction so that a band of fewer than two
    // corners gives a negative count, not a huge one.
    const int passes = static_cast<int>(indices.size()) - 2;
    for (int pass = 0; pass < passes && indices.size() >= 3; ++pass) {
        Engine::Log::Info(ToString(positions));
        bool clipped = false;
        for (auto corner = indices.begin(); corner != indices.end(); ++corner) {
            const auto previous = Prev(indices, corner);
            const auto next = Next(indices, corner);
            const Vector3& p = At(positions, *previous);
            const Vector3& c = At(positions, *corner);
            const Vector3& n = At(positions, *next);
            // A cross product against the normal means a reflex corner, and zero a straight one;
            // neither can be an ear.
            if (glm::dot(normal, glm::cross(c - p, n - c)) <= 0.0f) continue;
            if (!CanCut(previous, corner, next, positions, normal)) continue;
            // Previous, corner, next keeps the winding of the band.
            dstIndices.insert(dstIndices.end(), {*previous, *corner, *next});
            Engine::Log::Info(fmt::format("remove ear: {} {}", *corner, indices.size()));
            indices.erase(corner);
            clipped = true;
            break;
        }
        if (!clipped) {
            Engine::Log::Info("no ear left to clip: " + ToString(positions));
            return;
        }
    }
}

bool MeshOptimizer::Band::CanCut(Corner cutBegin, Corner cutVertex, Corner cutEnd, std::span<const Vector3> positions,
                                 const Vector3& normal) const {
    if (indices.size() <= 3) return true;
    const Vector3& b = At(positions, *cutBegin);
    const Vector3& v = At(positions, *cutVertex);
    const Vector3& e = At(positions, *cutEnd);
    Engine::Log::Info(fmt::format("CanCut: {} {} {}", MeshOptimizer::ToString(b), MeshOptimizer::ToString(v),
                                  MeshOptimizer::ToString(e)));
    // Every other corner is tested for lying in the ear, the one just before cutBegin too: in a
    // band of four it is the only other corner. Edges touching the diagonal's ends cannot cross it.
    const std::list<int>::const_iterator begin = cutBegin;
    const std::list<int>::const_iterator end = cutEnd;
    const auto last = Prev(indices, begin);
    // Starts behind cutEnd and ends at the corner before cutBegin. Cutting 1 out of [0, 1, 2, 3,
    // 4] tests the points 3 and 4 and the single edge 3 → 4.
    for (auto q = Next(indices, end);; q = Next(indices, q)) {
        const bool inside = TestInclusionPointInTriangle(At(positions, *q), b, v, e, normal);
        Engine::Log::Info(fmt::format("\tpoint{} Ret={}", *q, inside));
        if (inside) return false;
        if (q == last) return true;
        const Vector3 direction = At(positions, *Next(indices, q)) - At(positions, *q);
        const bool crosses = TestIntersectionLineSegment(b, e - b, At(positions, *q), direction, normal);
        Engine::Log::Info(fmt::format("\tline{} t*{} Ret={}", *q, MeshOptimizer::ToString(direction), crosses));
        if (crosses) return false;
    }
}

bool MeshOptimizer::Band::TestInclusionPointInTriangle(const Vector3& p, const Vector3& t0, const Vector3& t1,
                                                       const Vector3& t2, const Vector3& normal) {
    using Engine::Math::ApproxEqual;
    // A joined band may visit one position twice. The second visit lies on the border of the ear
    // and would otherwise count as inside and block the cut.
    if (ApproxEqual(p, t0) || ApproxEqual(p, t1) || ApproxEqual(p, t2)) return false;
    // The edge test measures against normal × edge, which lies in the plane, so the points need
    // not be projected first: their components along the normal drop out.
    const bool inside = MathUtility::IsInFrontOfEdge(p, t0, t1, normal) && MathUtility::IsInFrontOfEdge(p, t1, t2, normal) &&
                        MathUtility::IsInFrontOfEdge(p, t2, t0, normal);
    if (inside) {
        Engine::Log::Info(fmt::format("Inclusion: {} in {} {} {} n={}", MeshOptimizer::ToString(p), MeshOptimizer::ToString(t0),
                                      MeshOptimizer::ToString(t1), MeshOptimizer::ToString(t2), MeshOptimizer::ToString(normal)));
    }
    return inside;
}

bool MeshOptimizer::Band::TestIntersectionLineSegment(const Vector3& p0, const Vector3& v0, const Vector3& p1,
                                                      const Vector3& v1, const Vector3& normal) {
    const Vector3 n = Engine::Math::Normalize(normal);
    // Removes the part along n, which takes a unit normal: for n = (0,0,1), (3,4,5) becomes
    // (3,4,0).
    const auto project = [&n](const Vector3& v) { return v - n * glm::dot(v, n); };
    float t = 0.0f;
    float s = 0.0f;
    if (!MathUtility::GetClosestPointsInTimeOnLineSegments(t, s, Vector3(0.0f), project(v0), project(p1 - p0),
                                                          project(v1))) {
        return false;
    }
    // The bounds are strict so that segments which only touch at an end, at 0 or 1, do not count
    // as crossing.
    const bool crosses = t > 0.0f && t < 1.0f && s > 0.0f && s < 1.0f;
    if (crosses) {
        Engine::Log::Info(fmt::format("Intersection: {} + t {} and {} + s {}", MeshOptimizer::ToString(p0),
                                      MeshOptimizer::ToString(v0), MeshOptimizer::ToString(p1), MeshOptimizer::ToString(v1)));
        Engine::Log::Info(fmt::format("\tt={} s={}", t, s));
    }
    return crosses;
}

std::string MeshOptimizer::Band::ToString(std::span<const Vector3> positions) const {
    std::string text = fmt::format("[Band n={}]\n", MeshOptimizer::ToString(normal));
    for (const int i : indices) text += fmt::format("\t{}\t{}\n", i, MeshOptimizer::ToString(At(positions, i)));
    return text;
}

std::string MeshOptimizer::Band::ToString() const { return fmt::format("[{}]", fmt::join(indices, ", ")); }

}  // namespace Parvo::HyperCasual
