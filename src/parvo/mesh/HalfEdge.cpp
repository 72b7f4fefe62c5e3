/*
 * Checks one half-edge's links to its ring neighbours, face and pair, and renders a half-edge or
 * its ring as diagnostic text, changing nothing in the mesh.
 */
#include "parvo/mesh/HalfEdge.h"

#include <cstdint>

#include <fmt/format.h>

#include "parvo/mesh/Face.h"
#include "parvo/mesh/KeyTypes.h"

namespace Parvo {

bool HalfEdge::Validate() const {
    if (!begin || !next || !prev || !face) return false;
    if (next->prev != this || prev->next != this) return false;
    if (pair) {
        if (pair->pair != this || pair->face == face) return false;
        // The pair's EndPosition reads through its next, so a null there must be ruled out before
        // the position tests.
        if (!pair->next) return false;
        if (!Engine::Math::ApproxEqual(pair->BeginPosition(), EndPosition())) return false;
        if (!Engine::Math::ApproxEqual(pair->EndPosition(), BeginPosition())) return false;
    }
    return true;
}

// Needs next to be set, since EndPosition reads through it.
std::string HalfEdge::ToString() const {
    return fmt::format("HE {} -> {} Pair: {}  ID:{:X}", FormatVector(BeginPosition(), 8), FormatVector(EndPosition(), 8),
                       FormatBool(pair != nullptr), reinterpret_cast<std::uintptr_t>(this));
}

std::string HalfEdge::DumpPolygon() const {
    std::string sb = "[Polygon]\n";
    // A half-edge that left its ring (merged away) never comes back to itself: stop after one lap.
    const int lap = face && face->EdgeCount() > 0 ? face->EdgeCount() : 1;
    const HalfEdge* e = this;
    for (int i = 0; i < lap && e; ++i) {
        // The cast makes a negative hash print as its 32 bits: -1 gives FFFFFFFF, not -1.
        sb += fmt::format("\t{} P:{} ID:{:X}\n", FormatVector(e->BeginPosition(), 8), FormatBool(e->pair != nullptr),
                          static_cast<std::uint32_t>(PositionHashCode(e->BeginPosition())));
        e = e->next;
        if (e == this) break;
    }
    return sb;
}

}  // namespace Parvo
