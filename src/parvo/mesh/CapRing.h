#pragma once
// The ring of a cap while it is carved into convex pieces: its corners in flat arrays linked as a
// ring, each corner's turn classified once and again only when a neighbour leaves, and the ear
// test of a corner against the corners that can lie inside an ear (those that are not strictly
// convex), found through a grid over the cap's plane. Reused from cap to cap, so carving
// allocates nothing once the arrays have grown.

#include <vector>

#include "engine/core/Math.h"
#include "parvo/mesh/Face.h"
#include "parvo/mesh/HalfEdge.h"

namespace Parvo {

class CapRing {
public:
    // Takes the ring of `face` from its first edge (corner 0) and the face's normal, and
    // classifies its corners.
    void Reset(const Face& face);

    int Count() const { return count; }
    // No corner turns against the normal (straight corners aside). A fold that turns against it
    // counts as reflex.
    bool Convex() const { return reflexCount == 0; }
    int Prev(int corner) const { return prev[corner]; }
    int Next(int corner) const { return next[corner]; }
    HalfEdge* Edge(int corner) const { return edges[corner]; }

    // The first corner from `start` on, in ring order, that is convex and whose triangle with its
    // two neighbours holds no other corner, inside or on its border; -1 when there is none.
    // A corner within a few float steps of the border counts as on it, since the split points of
    // a cut round off lines they lie on exactly (an ear whose side passes through a reflex corner
    // would leave a piece that crosses itself). Only where every ear is blocked that way does a
    // corner need to lie on the border itself.
    int FindEar(int start);
    // Takes `corner` out of the ring once its ear is carved; its neighbours turn anew.
    void Remove(int corner);
    // Where carving starts. In a ring at least a third of whose corners are reflex, as where a
    // hole is joined in, the first convex corner after a reflex one: where the hole's run of
    // reflex corners meets its bridge, so that the ears run around the hole as a strip of small
    // triangles between hole and outline instead of fans of ever larger ones over the outline.
    // Elsewhere corner 0, from which fewer ears are tested.
    int CarvingStart() const;
    // Whether the corner p, c, r turns with the normal and clearly so (not straight, not a fold):
    // the test for a corner of a convex piece made of several ears.
    bool TurnsConvex(const Engine::Vector3& p, const Engine::Vector3& c, const Engine::Vector3& r) const {
        return TurnOf(p, c, r) == Turn::Convex;
    }
    bool IsConvexCorner(int corner) const { return turns[corner] == Turn::Convex; }

private:
    // A fold turns back on itself (the tip of a spike, where two sides run along one line the
    // opposite way): it is no straight corner, however small its turn. A fold that turns with the
    // normal is an ear like a convex corner, but also blocks ears, since the sign of so small a
    // turn is not to be trusted.
    enum class Turn : unsigned char { Convex, Fold, Straight, Reflex };

    Turn Classify(int corner) const { return TurnOf(points[prev[corner]], points[corner], points[next[corner]]); }
    // As Face::IsConvex judges the finished pieces: in float, straight by the same measure.
    // Inline: carving turns every corner once and a few more per ear.
    Turn TurnOf(const Engine::Vector3& p, const Engine::Vector3& c, const Engine::Vector3& r) const {
        const Engine::Vector3 a = c - p;
        const Engine::Vector3 b = r - c;
        const Engine::Vector3 turn = glm::cross(a, b);
        const bool convex = glm::dot(normal, turn) > 0.0f;
        if (!Face::IsStraightCorner(turn, a, b)) return convex ? Turn::Convex : Turn::Reflex;
        if (glm::dot(a, b) > 0.0f) return Turn::Straight;
        return convex ? Turn::Fold : Turn::Reflex;
    }
    void SetTurn(int corner, Turn turn);
    // The plane coordinates and the grid of the corners that block ears, made on the first search.
    void PrepareSearch();
    int FindEar(int start, double border) const;
    // The triangle of a candidate ear in the plane: its corners, box, sides (with their squared
    // lengths) and the square of how far outside a side a corner may lie and still count as on it.
    struct Ear {
        int corners[3];
        glm::dvec2 lo, hi;
        glm::dvec2 from[3];
        glm::dvec2 side[3];
        double sideLength2[3];
        double border2;
        // Whether x lies in the box.
        bool Holds(const glm::dvec2& x) const { return x.x >= lo.x && x.x <= hi.x && x.y >= lo.y && x.y <= hi.y; }
    };
    bool Blocked(int p, int c, int r, double border) const;
    // Whether the corner `blocker` at `x`, inside the ear's box, blocks the ear.
    bool Blocks(int blocker, const glm::dvec2& x, const Ear& ear) const;
    int CellOf(double x, double y) const;

    Engine::Vector3 normal{0.0f};
    int count = 0;
    int reflexCount = 0;
    bool searchReady = false;
    double tolerance = 0.0;
    std::vector<HalfEdge*> edges;
    std::vector<Engine::Vector3> points;
    std::vector<Turn> turns;
    std::vector<int> prev;
    std::vector<int> next;
    std::vector<glm::dvec2> flat;  // in the plane, counter-clockwise about the normal

    // Corners that may block an ear, by grid cell (cellStart[k] ... cellStart[k + 1] in
    // cellCorners, each with its plane coordinates so that a cell's box test reads them in a
    // row), and those that turned non-convex after the grid was made. A corner that turned
    // convex or left stays listed and is passed over.
    struct Listed {
        glm::dvec2 at;
        int corner;
    };
    glm::dvec2 gridMin{0.0};
    glm::dvec2 cellsPerUnit{1.0};
    int gridSide = 1;
    std::vector<int> cellStart;
    std::vector<Listed> cellCorners;
    std::vector<int> cellFill;  // while the grid is made: each cell's next free slot
    std::vector<int> lateBlockers;
    std::vector<bool> listed;
};

}  // namespace Parvo
