#include "parvo/mesh/Face.h"

#include <cstdint>

#include <fmt/format.h>

#include "parvo/mesh/CornerNormal.h"
#include "parvo/mesh/KeyTypes.h"

namespace Parvo {

namespace {

// Ring positions from the first edge; a small buffer avoids the heap for ordinary faces.
template <class F>
void ForEachRingPosition(const HalfEdge* first, int count, F&& f) {
    const HalfEdge* e = first;
    for (int i = 0; i < count; ++i, e = e->Next()) f(i, e->BeginPosition());
}

struct RingPositions {
    explicit RingPositions(const Face& face) : count(face.EdgeCount()) {
        if (count > kInline) heap.resize(count);
        Engine::Vector3* out = Data();
        ForEachRingPosition(face.FirstEdge(), count, [&](int i, const Engine::Vector3& p) { out[i] = p; });
    }
    Engine::Vector3* Data() { return count > kInline ? heap.data() : local; }
    const Engine::Vector3& operator[](int i) { return Data()[i]; }

    static constexpr int kInline = 16;
    int count;
    Engine::Vector3 local[kInline];
    std::vector<Engine::Vector3> heap;
};

float TriangleArea(const Engine::Vector3& a, const Engine::Vector3& b, const Engine::Vector3& c) {
    return 0.5f * glm::length(glm::cross(b - a, c - b));
}

}  // namespace

HalfEdge* Face::Cut(HalfEdge* removedBegin, HalfEdge* removedEnd, HalfEdge* pairOfNewEdge) {
    // The half-edges strictly between the two leave the ring.
    int removed = 0;
    for (HalfEdge* e = removedBegin->next; e != removedEnd && removed < edgeCount; e = e->next) ++removed;
    edgeCount -= removed;
    HalfEdge::Link(removedBegin, removedEnd);
    HalfEdge::ConnectFace(removedBegin, pairOfNewEdge);
    firstEdge = removedBegin;
    return removedBegin;
}

void Face::CalcNormal() {
    const Vector3& p = firstEdge->prev->BeginPosition();
    const Vector3& q = firstEdge->BeginPosition();
    const Vector3& r = firstEdge->next->BeginPosition();
    normal = CornerNormal(p, q, r);
}

bool Face::Validate() const {
    if (edgeCount <= 2 || !firstEdge) return false;
    const HalfEdge* e = firstEdge;
    for (int i = 0; i < edgeCount; ++i) {
        if (!e->Validate()) return false;
        e = e->next;
    }
    return e == firstEdge;
}

bool Face::TurnsOneWay(const Vector3* points, int count, int firstCorner, int lastCorner) {
    Vector3 previousCross(0.0f);
    for (int i = firstCorner; i <= lastCorner; ++i) {
        const Vector3& before = points[(i + count - 1) % count];
        const Vector3& at = points[i];
        const Vector3& after = points[(i + 1) % count];
        const Vector3 a = at - before;
        const Vector3 b = after - at;
        const Vector3 c = glm::cross(a, b);
        if (IsStraightCorner(c, a, b)) continue;
        if (glm::dot(previousCross, c) < 0.0f) return false;
        previousCross = c;
    }
    return true;
}

bool Face::IsConvex() const {
    if (edgeCount <= 3) return true;
    // Every corner counts, the first and the last too: a reflex corner there overlaps the fan the
    // export draws from the first corner just as much as one in the middle.
    RingPositions p(*this);
    return TurnsOneWay(p.Data(), edgeCount, 0, edgeCount - 1);
}

bool Face::IsDegenerated() const {
    const HalfEdge* e = firstEdge;
    for (int i = 0; i < edgeCount; ++i, e = e->next) {
        if (Engine::Math::ApproxEqual(e->BeginPosition(), e->EndPosition())) return true;
    }
    return false;
}

bool Face::HasAreaZeroTriangle() const {
    const HalfEdge* e = firstEdge;
    for (int i = 0; i < edgeCount; ++i, e = e->next) {
        const Vector3& before = e->prev->BeginPosition();
        const Vector3& at = e->BeginPosition();
        const Vector3& after = e->EndPosition();
        if (Engine::Math::ApproxEqual(glm::cross(at - before, after - at), Vector3(0.0f))) return true;
    }
    return false;
}

float Face::GetFirst3PointCosine() const {
    const Vector3& p0 = firstEdge->BeginPosition();
    const Vector3& p1 = firstEdge->next->BeginPosition();
    const Vector3& p2 = firstEdge->next->next->BeginPosition();
    const Vector3 a = p1 - p0;
    const Vector3 b = p2 - p1;
    const float lengths = glm::length(a) * glm::length(b);
    return lengths > 0.0f ? glm::dot(a, b) / lengths : 0.0f;
}

float Face::GetMinimumTriangleArea() const {
    if (edgeCount < 3) return std::numeric_limits<float>::max();
    float smallest = std::numeric_limits<float>::max();
    const HalfEdge* e = firstEdge->next->next;
    for (int i = 2; i < edgeCount; ++i, e = e->next) {
        smallest = std::min(smallest, TriangleArea(e->prev->prev->BeginPosition(), e->prev->BeginPosition(),
                                                   e->BeginPosition()));
    }
    return smallest;
}

float Face::CalcSurfaceArea() const {
    if (edgeCount < 3) return 0.0f;
    float sum = 0.0f;
    const HalfEdge* e = firstEdge->next->next;
    for (int i = 2; i < edgeCount; ++i, e = e->next) {
        sum += TriangleArea(e->prev->prev->BeginPosition(), e->prev->BeginPosition(), e->BeginPosition());
    }
    return sum;
}

bool Face::TryMerge(Face* another, HalfEdge* edge, float normalDiffSqLengthThreshold,
                    std::vector<Vector3>& tmpPositions) {
    HalfEdge* p = edge->pair;
    if (!p) return false;
    // A ring of one corner has no half-edge left to link in place of the shared one: its only
    // half-edge would leave the ring yet still run to itself, and the merge loop would take it
    // around again through a face already discarded.
    if (edgeCount < 2) return false;
    if (!(Engine::Math::SqrMagnitude(normal - another->normal) < normalDiffSqLengthThreshold)) return false;
    if (!edge->begin->Equals(*p->next->begin) || !edge->next->begin->Equals(*p->begin)) return false;

    tmpPositions.clear();
    for (HalfEdge* e = edge->next; e != edge; e = e->next) tmpPositions.push_back(e->BeginPosition());
    for (HalfEdge* e = p->next; e != p; e = e->next) tmpPositions.push_back(e->BeginPosition());
    // Every corner of the merged ring counts, the last one too: it is the corner of `another`
    // just before the shared edge, reflex there if `another` was.
    const int count = static_cast<int>(tmpPositions.size());
    if (!TurnsOneWay(tmpPositions.data(), count, 0, count - 1)) return false;

    edgeCount += another->edgeCount - 2;
    for (HalfEdge* e = p->next; e != p; e = e->next) e->face = this;
    another->Discard();
    HalfEdge::Link(p->prev, edge->next);
    HalfEdge::Link(edge->prev, p->next);
    if (firstEdge == edge) firstEdge = p->next;
    return true;
}

void Face::Dump(std::string& sb) const {
    sb += fmt::format("[Face:{} {}] N={}\n", edgeCount, reinterpret_cast<std::uintptr_t>(this), FormatVector(normal, 2));
    const HalfEdge* e = firstEdge;
    for (int i = 0; i < edgeCount; ++i, e = e->next) sb += fmt::format("\t{}\t{}\n", i, e->ToString());
}

std::string Face::Dump() const {
    std::string sb;
    Dump(sb);
    return sb;
}

}  // namespace Parvo
