#include "parvo/mesh/CapRing.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Parvo {

namespace {

double Cross(const glm::dvec2& a, const glm::dvec2& b) { return a.x * b.y - a.y * b.x; }

// Float steps of the largest coordinate within which a corner counts as on an ear's border.
constexpr double kBorderSteps = 8.0;
// About this many blocking corners share a grid cell.
constexpr int kCornersPerCell = 4;

}  // namespace

void CapRing::Reset(const Face& face) {
    normal = face.Normal();
    count = face.EdgeCount();
    edges.resize(count);
    points.resize(count);
    prev.resize(count);
    next.resize(count);
    turns.resize(count);
    reflexCount = 0;
    searchReady = false;
    HalfEdge* e = face.FirstEdge();
    for (int i = 0; i < count; ++i, e = e->Next()) {
        edges[i] = e;
        points[i] = e->BeginPosition();
        prev[i] = i == 0 ? count - 1 : i - 1;
        next[i] = i + 1 == count ? 0 : i + 1;
    }
    // Most caps are convex: only a corner that turns against the normal or not at all can be
    // reflex (see TurnOf), so a ring without one needs no classification.
    bool mayBeReflex = false;
    for (int i = 0; i < count && !mayBeReflex; ++i) {
        const Engine::Vector3& c = points[i];
        mayBeReflex = !(glm::dot(normal, glm::cross(c - points[prev[i]], points[next[i]] - c)) > 0.0f);
    }
    if (!mayBeReflex) {
        std::fill(turns.begin(), turns.end(), Turn::Convex);
        return;
    }
    for (int i = 0; i < count; ++i) {
        turns[i] = Classify(i);
        reflexCount += turns[i] == Turn::Reflex;
    }
}

int CapRing::CarvingStart() const {
    if (3 * reflexCount < count) return 0;
    for (int i = 0; i < count; ++i) {
        if (turns[i] == Turn::Convex && turns[prev[i]] == Turn::Reflex) return i;
    }
    return 0;
}

void CapRing::PrepareSearch() {
    searchReady = true;
    const Engine::Vector3 t1 = Engine::Math::Normalize(
        glm::cross(normal, std::abs(normal.x) < 0.9f ? Engine::Vector3(1, 0, 0) : Engine::Vector3(0, 1, 0)));
    const glm::dvec3 u(t1);
    const glm::dvec3 v(glm::cross(normal, t1));
    flat.resize(count);
    float largest = 0.0f;
    glm::dvec2 lo(DBL_MAX), hi(-DBL_MAX);
    int blockers = 0;
    for (int i = 0; i < count; ++i) {
        const glm::dvec3 p(points[i]);
        flat[i] = {glm::dot(p, u), glm::dot(p, v)};
        lo = glm::min(lo, flat[i]);
        hi = glm::max(hi, flat[i]);
        largest = std::max({largest, std::abs(points[i].x), std::abs(points[i].y), std::abs(points[i].z)});
        blockers += turns[i] != Turn::Convex;
    }
    tolerance = kBorderSteps * FLT_EPSILON * largest;

    gridSide = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(blockers) / kCornersPerCell)));
    gridMin = lo;
    cellsPerUnit = static_cast<double>(gridSide) / glm::max(hi - lo, glm::dvec2(DBL_MIN));
    const int cells = gridSide * gridSide;
    cellStart.assign(cells + 1, 0);
    listed.assign(count, false);
    lateBlockers.clear();
    for (int i = 0; i < count; ++i) {
        if (turns[i] != Turn::Convex) ++cellStart[CellOf(flat[i].x, flat[i].y) + 1];
    }
    for (int k = 0; k < cells; ++k) cellStart[k + 1] += cellStart[k];
    cellCorners.resize(cellStart[cells]);
    cellFill.assign(cellStart.begin(), cellStart.end() - 1);
    for (int i = 0; i < count; ++i) {
        if (turns[i] == Turn::Convex) continue;
        cellCorners[cellFill[CellOf(flat[i].x, flat[i].y)]++] = {flat[i], i};
        listed[i] = true;
    }
}

int CapRing::CellOf(double x, double y) const {
    // Clamped before the conversion: an ear's box reaches past the grid by the border.
    const double last = gridSide - 1;
    const int cx = static_cast<int>(std::clamp((x - gridMin.x) * cellsPerUnit.x, 0.0, last));
    const int cy = static_cast<int>(std::clamp((y - gridMin.y) * cellsPerUnit.y, 0.0, last));
    return cy * gridSide + cx;
}

void CapRing::SetTurn(int corner, Turn turn) {
    reflexCount += (turn == Turn::Reflex) - (turns[corner] == Turn::Reflex);
    turns[corner] = turn;
    if (searchReady && turn != Turn::Convex && !listed[corner]) {
        listed[corner] = true;
        lateBlockers.push_back(corner);
    }
}

void CapRing::Remove(int corner) {
    const int p = prev[corner];
    const int r = next[corner];
    next[p] = r;
    prev[r] = p;
    --count;
    SetTurn(corner, Turn::Convex);  // no longer blocks anything (an ear is never visited again)
    SetTurn(p, Classify(p));
    SetTurn(r, Classify(r));
}

int CapRing::FindEar(int start) {
    if (!searchReady) PrepareSearch();
    const int ear = FindEar(start, tolerance);
    return ear >= 0 ? ear : FindEar(start, 0.0);
}

int CapRing::FindEar(int start, double border) const {
    int c = start;
    for (int k = 0; k < count; ++k, c = next[c]) {
        if (turns[c] != Turn::Convex && turns[c] != Turn::Fold) continue;
        if (!Blocked(prev[c], c, next[c], border)) return c;
    }
    return -1;
}

// Inlined into the loops of Blocked, which call it for every corner in the ear's box.
[[gnu::always_inline]] inline bool CapRing::Blocks(int b, const glm::dvec2& x, const Ear& ear) const {
    if (turns[b] == Turn::Convex) return false;
    // A ring joined to a hole by a bridge visits the bridge's ends twice: the second visit of a
    // corner of the ear does not block it.
    const Engine::Vector3& q = points[b];
    for (const int corner : ear.corners) {
        if (b == corner || q == points[corner]) return false;
    }
    // Heights of x over the three sides, positive inside.
    for (int k = 0; k < 3; ++k) {
        // Outside when more than the border beyond the side: compared squared, without a root.
        const double height = Cross(ear.side[k], x - ear.from[k]);
        if (height < 0.0 && height * height > ear.border2 * ear.sideLength2[k]) return false;
    }
    return true;
}

bool CapRing::Blocked(int p, int c, int r, double border) const {
    Ear ear;
    ear.corners[0] = p;
    ear.corners[1] = c;
    ear.corners[2] = r;
    const glm::dvec2 x[3] = {flat[p], flat[c], flat[r]};
    ear.border2 = border * border;
    ear.lo = glm::min(glm::min(x[0], x[1]), x[2]) - border;
    ear.hi = glm::max(glm::max(x[0], x[1]), x[2]) + border;
    for (int k = 0; k < 3; ++k) {
        ear.from[k] = x[k];
        ear.side[k] = x[(k + 1) % 3] - x[k];
        ear.sideLength2[k] = glm::dot(ear.side[k], ear.side[k]);
    }
    const int first = CellOf(ear.lo.x, ear.lo.y);
    const int last = CellOf(ear.hi.x, ear.hi.y);
    for (int cy = first / gridSide; cy <= last / gridSide; ++cy) {
        for (int cx = first % gridSide; cx <= last % gridSide; ++cx) {
            const int cell = cy * gridSide + cx;
            for (int k = cellStart[cell]; k < cellStart[cell + 1]; ++k) {
                const Listed& b = cellCorners[k];
                if (ear.Holds(b.at) && Blocks(b.corner, b.at, ear)) return true;
            }
        }
    }
    for (const int b : lateBlockers) {
        if (ear.Holds(flat[b]) && Blocks(b, flat[b], ear)) return true;
    }
    return false;
}

}  // namespace Parvo
