#pragma once
// The open half-edges of a piece waiting for a cap. Members keep the order of an insertion-ordered
// set whose removal moves the last member into the gap (the caps are traced from the first
// member), and each member's place is found by its half-edge number instead of a hash.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "parvo/mesh/HalfEdge.h"

namespace Parvo {

class CutEdgeSet {
public:
    // For a model whose half-edges are numbered below `halfEdgeCount`.
    explicit CutEdgeSet(std::size_t halfEdgeCount) : places(halfEdgeCount, kAbsent) {}

    // Adds `e` unless it is a member already.
    void Insert(HalfEdge* e) {
        std::uint32_t& place = places[e->Index()];
        if (place != kAbsent) return;
        place = static_cast<std::uint32_t>(members.size());
        members.push_back(e);
    }

    bool Contains(const HalfEdge* e) const { return e->Index() < places.size() && places[e->Index()] != kAbsent; }

    void Erase(const HalfEdge* e) {
        if (!Contains(e)) return;
        std::uint32_t& place = places[e->Index()];
        HalfEdge* last = members.back();
        members[place] = last;
        places[last->Index()] = place;
        members.pop_back();
        place = kAbsent;
    }

    bool Empty() const { return members.empty(); }
    HalfEdge* First() const { return members.front(); }

private:
    static constexpr std::uint32_t kAbsent = ~std::uint32_t{0};
    std::vector<HalfEdge*> members;
    std::vector<std::uint32_t> places;  // by half-edge number
};

}  // namespace Parvo
