#pragma once
// The half-edges of a model being built that still wait for their pair, one list per position: a
// half-edge between positions p and q waits in the list of the smaller number under the larger.
// It pairs exactly as the model's open-edge map does (with the half-edge waiting between the same
// two positions, whichever way that one runs), but a lookup walks the few nodes of one position in
// flat arrays instead of hashing a key and shifting table slots.
//
// Positions and half-edges are numbered from 0 in creation order (VertexPosition::Index,
// HalfEdge::Index), which holds while a model is built from arrays.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "parvo/mesh/HalfEdge.h"

namespace Parvo {

class OpenEdgeLists {
public:
    // Empty lists for the positions 0 ... positionCount - 1.
    void Reset(std::size_t positionCount, std::size_t edgeCount) {
        heads.assign(positionCount, kNone);
        if (nodes.size() < edgeCount) nodes.resize(edgeCount);
        waiting = 0;
    }

    // Takes out and returns the half-edge waiting between the positions `from` and `to` (in either
    // direction); `sameDirection` tells whether it also runs from `from` to `to`. With none waiting,
    // `e` waits and the result is null.
    HalfEdge* TakeOrWait(HalfEdge* e, std::uint32_t from, std::uint32_t to, bool& sameDirection) {
        const std::uint32_t fromLarger = from > to ? 1u : 0u;
        const std::uint32_t low = fromLarger ? to : from;
        // The larger number and, in the lowest bit, which end the half-edge begins at.
        const std::uint32_t key = ((fromLarger ? from : to) << 1) | fromLarger;
        std::int32_t* link = &heads[low];
        for (std::int32_t k = *link; k != kNone; k = *link) {
            Node& node = nodes[static_cast<std::size_t>(k)];
            if ((node.key | 1u) == (key | 1u)) {
                *link = node.next;
                --waiting;
                sameDirection = node.key == key;
                return node.edge;
            }
            link = &node.next;
        }
        const std::uint32_t index = e->Index();
        if (index >= nodes.size()) nodes.resize(std::size_t{index} + 1);
        nodes[index] = {e, heads[low], key};
        heads[low] = static_cast<std::int32_t>(index);
        ++waiting;
        return nullptr;
    }

    std::size_t WaitingCount() const { return waiting; }

    std::size_t CapacityBytes() const {
        return heads.capacity() * sizeof(std::int32_t) + nodes.capacity() * sizeof(Node);
    }
    // Gives the arrays' memory back.
    void Release() {
        heads = {};
        nodes = {};
        waiting = 0;
    }

private:
    static constexpr std::int32_t kNone = -1;
    struct Node {
        HalfEdge* edge;
        std::int32_t next;
        std::uint32_t key;
    };

    std::vector<std::int32_t> heads;
    std::vector<Node> nodes;  // by half-edge number
    std::size_t waiting = 0;
};

}  // namespace Parvo
