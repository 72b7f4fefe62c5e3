#pragma once
// The caches and scratch lists of one plane cut: every position is classified once and every
// split edge gets one shared new point. Internal to the cut (ModelCut.cpp, ModelCopy.cpp): callers
// go through Model::Cut.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "parvo/mesh/CapLoops.h"
#include "parvo/mesh/CapRing.h"
#include "parvo/mesh/FlatMap.h"
#include "parvo/mesh/HalfEdge.h"
#include "parvo/mesh/KeyTypes.h"
#include "parvo/mesh/ObjectPool.h"
#include "parvo/mesh/Plane.h"
#include "parvo/mesh/Vertex.h"
#include "parvo/mesh/VertexPosition.h"

namespace Parvo {

class Model;

// The containers of a plane cut that outlive it: the next cut on the same thread takes them over
// (see CutData), so that cutting allocates none of them again once they have grown.
class CutBuffers {
public:
    using Vector3 = Engine::Vector3;

    // Two vertex objects, the one with the lexicographically smaller position first (with equal
    // positions the second argument comes first).
    struct VertexPair {
        const Vertex* v0 = nullptr;
        const Vertex* v1 = nullptr;
        VertexPair(const Vertex* a, const Vertex* b) {
            if (ComparePositions(a->Position(), b->Position()) < 0) {
                v0 = a;
                v1 = b;
            } else {
                v0 = b;
                v1 = a;
            }
        }
        friend bool operator==(const VertexPair&, const VertexPair&) = default;
        std::string ToString() const;  // "VertexPair {0}:{1}" (F3)
        struct Hash {
            std::uint32_t operator()(const VertexPair& k) const {
                return MixHash(CombineHashes(Mix64(reinterpret_cast<std::uintptr_t>(k.v0)),
                                             reinterpret_cast<std::uintptr_t>(k.v1)));
            }
        };
    };

    // Whole source faces waiting to be copied: [0] into the front piece, [1] into the back piece.
    std::vector<const Face*> faceRuns[2];
    std::vector<HalfEdge*> faceEdges;
    std::vector<Vertex*> faceVertices;
    // The simple loops of one piece's openings, each capped on its own.
    std::vector<CapLoop> capLoops;
    // The ring of the cap being carved.
    CapRing capRing;
    FlatMap<VertexPair, Vertex*, VertexPair::Hash, std::equal_to<VertexPair>> vertices;
    FlatMap<PositionPair, VertexPosition*, PositionPair::Hash, std::equal_to<PositionPair>> vertexPositions;

protected:
    // A value classified without belonging to the source model, and the new point at it, if any.
    struct OtherValue {
        float distance = 0.0f;
        VertexPosition* position = nullptr;
    };

    // Signed distances by value: the source model's positions in a flat array by index (NaN until
    // asked), every other value (new points) in a map.
    std::vector<float> sourceDistances;
    FlatMap<Vector3, OtherValue, PositionHash, PositionEqual> otherValues;

    // The copy of each whole source half-edge (by source index) while its pair is awaited, tagged
    // with its piece's slot in the low bit; 0 once paired.
    std::vector<std::uintptr_t> edgeCopies;
    // Per piece, the source half-edges whose copies had to wait, in the order they were copied.
    std::vector<std::uint32_t> unlinkedSources[2];
    // The split points made on edges from each corner: lists in `cornerSplits` linked by `next`,
    // from the head index kept per source position (-1: none yet).
    struct CornerSplit {
        VertexPosition* position;
        int next;
    };
    std::vector<int> cornerSplitHeads;
    std::vector<CornerSplit> cornerSplits;
};

class CutData : public CutBuffers {
public:
    // The cache of the source model's positions is laid out by their index in that model; the
    // maps of split points start with room for ExpectedSplits().
    // Takes over the buffers the last cut on this thread left, so that a cut allocates none of
    // them again; the destructor hands them on (unless a very large model made them large).
    CutData(const Model& source, const Plane& plane);
    ~CutData();
    CutData(const CutData&) = delete;
    CutData& operator=(const CutData&) = delete;

    // A plane crosses about the square root of a closed surface's faces: room for a few times
    // that many split points keeps the cut's maps and flat arrays from growing while it runs.
    std::size_t ExpectedSplits() const { return expectedSplits; }

    // Signed distance of `e`'s begin position, computed once per position value. A position of
    // the source model (numbered under its serial below its position count) finds its cache entry
    // by number, without hashing its value. `p` is the cut's own plane: every cached distance is
    // measured from that one.
    float GetSignedDistance(const HalfEdge* e, const Plane& p) {
        const VertexPosition* position = e->Begin()->VertexPosition();
        if (position->OwnerSerial() == sourceSerial && position->Index() < sourceDistances.size()) {
            return GetSourceSignedDistance(position);
        }
        return GetSignedDistance(position->Value());
    }
    float GetSignedDistance(const Vector3& value);
    // The same for a position known to belong to the source model.
    float GetSourceSignedDistance(const VertexPosition* position) {
        float& d = sourceDistances[position->Index()];
        if (d != d) d = MeasureDistance(position->Value());
        return d;
    }
    // The signed distance of a point, exactly 0 within a few float steps of its coordinates and
    // the plane's distance (more than the rounding of the distance itself). A corner that close
    // is on the plane: an edge split so near its end would make a point within float steps of
    // that end, which the faces would then meet as a separate corner barely off the plane. So
    // every split point lies well away from both ends of its edge.
    float MeasureDistance(const Vector3& p) const {
        const float d = plane.GetDistanceToPoint(p);
        const float magnitude = std::abs(p.x) + std::abs(p.y) + std::abs(p.z) + std::abs(plane.distance);
        return std::abs(d) <= kOnPlaneSteps * std::numeric_limits<float>::epsilon() * magnitude ? 0.0f : d;
    }
    // The vertex at `blend` along v0 -> v1, shared by every face that splits the same edge between
    // the same two vertex objects; its position is shared by every face that splits that edge, and
    // counts as on the plane. The first split of an edge that falls within a few float steps of
    // `near` (the face's other split point) or of a split point made on another edge at one of
    // its ends takes that position instead: where slivers narrow to a point at the plane, or a
    // fan of thin faces meets it, those split points are one point, not edges of a float step.
    Vertex* CreateLerpVertex(const Vertex* v0, const Vertex* v1, float blend, VertexPosition* near = nullptr);

    // Which of the two pieces (0 or 1) a model is, by its serial.
    int PieceSlot(std::uint32_t pieceSerial) {
        if (unlinked[0].serial == pieceSerial || unlinked[0].serial == 0) {
            unlinked[0].serial = pieceSerial;
            return 0;
        }
        unlinked[1].serial = pieceSerial;
        return 1;
    }
    // The pairing of one piece's copies of whole source half-edges: each copy pairs with the copy
    // of the source's pair when that is already in the same piece, otherwise it waits for the
    // pair to come. In a closed source the two half-edges on an edge are each other's pair, so the
    // mate found here is exactly what pairing by position would find. A copy loop holds this in a
    // local (see Links), so that its stores into the copies, which could alias these fields as far
    // as the compiler knows, do not reload them at every corner.
    class EdgeLinks {
    public:
        [[gnu::always_inline]] void Link(HalfEdge* copy, const HalfEdge* source) {
            if (source->Pair()) {
                std::uintptr_t& waiting = copies[source->PairIndex()];
                if (waiting != 0 && (waiting & 1) == slot) {
                    HalfEdge::ConnectFace(copy, reinterpret_cast<HalfEdge*>(waiting & ~std::uintptr_t{1}));
                    // Only this pairs a waiting copy while faces are copied: an entry still set
                    // at the end is a copy whose pair never came.
                    waiting = 0;
                    return;
                }
            }
            static_assert(alignof(HalfEdge) >= 2, "the low bit of a half-edge address carries the piece");
            copies[source->Index()] = reinterpret_cast<std::uintptr_t>(copy) | slot;
            // Each whole source half-edge is copied into one piece at most once, so the list never
            // outgrows the source's half-edge count.
            waited[count++] = source->Index();
        }

    private:
        friend class CutData;
        std::uintptr_t* copies;
        std::uint32_t* waited;
        std::size_t count;
        std::uintptr_t slot;
    };
    // The pairing state of the piece in `slot` (its PieceSlot), handed back with SetLinks.
    EdgeLinks Links(int slot) {
        EdgeLinks links;
        links.copies = edgeCopies.data();
        links.waited = unlinkedSources[slot].data();
        links.count = unlinked[slot].count;
        links.slot = static_cast<std::uintptr_t>(slot);
        return links;
    }
    void SetLinks(const EdgeLinks& links) { unlinked[links.slot].count = links.count; }
    [[gnu::always_inline]] void LinkCopiedEdge(HalfEdge* copy, const HalfEdge* source, int slot) {
        EdgeLinks links = Links(slot);
        links.Link(copy, source);
        SetLinks(links);
    }
    // Calls f on each copy of the piece in `slot` whose pair had not come when faces were copied,
    // in the order they were made.
    template <class F>
    void ForEachUnlinkedCopy(int slot, F&& f) const {
        const std::vector<std::uint32_t>& sources = unlinkedSources[slot];
        for (std::size_t i = 0; i < unlinked[slot].count; ++i) {
            if (const std::uintptr_t waiting = edgeCopies[sources[i]]) {
                f(reinterpret_cast<HalfEdge*>(waiting & ~std::uintptr_t{1}));
            }
        }
    }


private:
    static constexpr float kOnPlaneSteps = 4.0f;
    static constexpr float kSamePointSteps = 4.0f;

    // Within kSamePointSteps float steps of the largest coordinate of the two.
    static bool WithinFloatSteps(const Vector3& a, const Vector3& b) {
        const Vector3 d = glm::abs(a - b);
        const Vector3 scale = glm::max(glm::abs(a), glm::abs(b));
        const float largest = std::max(std::max(scale.x, scale.y), scale.z);
        const float reach = kSamePointSteps * std::numeric_limits<float>::epsilon() * largest;
        return std::max(std::max(d.x, d.y), d.z) <= reach;
    }

    float* FindSourceDistance(const Vector3& value);
    // The one position at a new point's value: an earlier new point's, the source's own when the
    // value is one of its positions, or a new one numbered after the source's positions.
    VertexPosition* PositionAt(const Vector3& value, Vertex* vertex);
    VertexPosition* NewPosition(const Vector3& value, Vertex* vertex);
    // A split point made earlier on an edge from `corner` within float steps of `value`, if any;
    // `value`'s own split is then remembered at `corner`. Corners are source positions: split
    // edges are source edges.
    VertexPosition* SplitNear(const VertexPosition* corner, const Vector3& value);
    void RememberSplit(const VertexPosition* corner, VertexPosition* split);
    int* CornerSplitHead(const VertexPosition* corner) {
        const bool ofSource = corner->OwnerSerial() == sourceSerial && corner->Index() < cornerSplitHeads.size();
        return ofSource ? &cornerSplitHeads[corner->Index()] : nullptr;
    }

    const Model& source;
    std::uint32_t sourceSerial;
    std::size_t expectedSplits;
    Plane plane;
    // Per piece, its serial and how many source half-edges' copies had to wait.
    struct Unlinked {
        std::uint32_t serial = 0;
        std::size_t count = 0;
    };
    Unlinked unlinked[2];

    // A cut whose buffers have grown past this leaves them to be freed.
    static constexpr std::size_t kMaxKeptBufferBytes = std::size_t{4} << 20;
    static CutBuffers& ThreadBuffers();
    std::size_t BufferBytes() const;
    ObjectPool<Vertex> newVertices;
    ObjectPool<VertexPosition> newPositions;
};

}  // namespace Parvo
