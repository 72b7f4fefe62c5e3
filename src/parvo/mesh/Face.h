#pragma once
// One polygon of a model: a ring of half-edges in winding order, the index list it is exported
// into, and its normal. Half-edges come from the owning model's pool.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "parvo/mesh/HalfEdge.h"
#include "parvo/mesh/ObjectPool.h"

namespace Parvo {

class Face {
public:
    using Vector3 = Engine::Vector3;

    Face(ObjectPool<HalfEdge>& edgePool, int primitiveListIndex, const Vector3& normal = Vector3(0.0f))
        : primitiveListIndex(primitiveListIndex), normal(normal), edgePool(&edgePool) {}

    int EdgeCount() const { return edgeCount; }
    HalfEdge* FirstEdge() const { return firstEdge; }
    const Vector3& Normal() const { return normal; }
    int PrimitiveListIndex() const { return primitiveListIndex; }
    void SetPrimitiveListIndex(int value) { primitiveListIndex = value; }

    // Appends a half-edge beginning at `beginVertex` at the end of the ring (just before the first).
    // Inline: building and cutting call it once per corner.
    HalfEdge* AddEdge(Vertex* beginVertex) {
        HalfEdge* e = edgePool->New(this, beginVertex);
        e->index = static_cast<std::uint32_t>(edgePool->Count() - 1);
        if (!firstEdge) {
            firstEdge = e;
            HalfEdge::Link(e, e);
        } else {
            HalfEdge* last = firstEdge->prev;
            HalfEdge::Link(last, e);
            HalfEdge::Link(e, firstEdge);
        }
        ++edgeCount;
        return e;
    }
    // Inserts a half-edge beginning at `beginVertex` after `e` in the ring: `e` then runs to it.
    HalfEdge* InsertEdgeAfter(HalfEdge* e, Vertex* beginVertex) {
        HalfEdge* h = edgePool->New(this, beginVertex);
        h->index = static_cast<std::uint32_t>(edgePool->Count() - 1);
        HalfEdge* after = e->next;
        HalfEdge::Link(e, h);
        HalfEdge::Link(h, after);
        ++edgeCount;
        return h;
    }
    // Makes `first` ... (its prev) the ring of this empty face: a ring linked by the caller.
    void AdoptRing(HalfEdge* first, int count) {
        firstEdge = first;
        edgeCount = count;
    }
    // Drops the ring between removedBegin and removedEnd: removedBegin then runs to removedEnd's
    // begin and is paired with pairOfNewEdge. Returns removedBegin, the new first edge.
    HalfEdge* Cut(HalfEdge* removedBegin, HalfEdge* removedEnd, HalfEdge* pairOfNewEdge);
    // Empties the face; whoever discarded it drops it from the model.
    void Discard() {
        firstEdge = nullptr;
        edgeCount = 0;
    }
    // The normal of the corner at the first vertex (zero when that corner is degenerate).
    void CalcNormal();
    bool Validate() const;
    bool IsConvex() const;
    bool IsDegenerated() const;
    bool Optimize() const { return IsDegenerated(); }
    bool HasAreaZeroTriangle() const;
    float GetFirst3PointCosine() const;
    float GetMinimumTriangleArea() const;
    // Sum of the triangles of consecutive corner triples (the game's surface measure; the area for
    // triangles and parallelograms).
    float CalcSurfaceArea() const;
    // Absorbs `another` across `edge` when the normals agree, the shared corners are equal vertices
    // and the merged ring stays convex.
    bool TryMerge(Face* another, HalfEdge* edge, float normalDiffSqLengthThreshold, std::vector<Vector3>& tmpPositions);

    // "[Face:{EdgeCount} {id}] N={normal}\n" then one line per half-edge.
    void Dump(std::string& sb) const;
    std::string Dump() const;

    // Whether the turn from (b - a) to (c - b) is too small to tell from rounding: such corners are
    // straight and neither convex nor reflex. Relative to the edge lengths, so free of scale: a
    // corner counts as straight when the sine of its turn is below kStraightSine. Rounding of
    // points split off a plane leaves turns near 1e-6 on long straight runs; real corners of
    // generated solids turn far more.
    static bool IsStraightCorner(const Vector3& turn, const Vector3& a, const Vector3& b) {
        return glm::dot(turn, turn) <= kStraightSine * kStraightSine * glm::dot(a, a) * glm::dot(b, b);
    }
    static constexpr float kStraightSine = 1e-4f;
    // Whether the corners firstCorner ... lastCorner of a closed ring of points all turn the same
    // way, straight corners aside.
    static bool TurnsOneWay(const Vector3* points, int count, int firstCorner, int lastCorner);

private:
    int edgeCount = 0;
    int primitiveListIndex;
    HalfEdge* firstEdge = nullptr;
    Vector3 normal;
    ObjectPool<HalfEdge>* edgePool;
};

}  // namespace Parvo
