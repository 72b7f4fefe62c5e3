// The plane cut: copy or split every face, then cap each piece's openings with convex polygons.

#include <cassert>
#include <limits>

#include "engine/core/Log.h"
#include "parvo/mesh/CapLoops.h"
#include "parvo/mesh/CapRing.h"
#include "parvo/mesh/CutData.h"
#include "parvo/mesh/CutEdgeSet.h"
#include "parvo/mesh/Model.h"

namespace Parvo {

namespace {

constexpr int kMaxSplitCorners = 9999;
constexpr int kMaxOpenings = 100;
constexpr int kMaxTurningSteps = 1000;
constexpr int kMaxCarvedTriangles = 999;

}  // namespace

void Model::Cut(Model& front, Model& back, const Plane& plane, float onPlaneTorrelance, int cutFacePrimitiveListIndex,
                const Vector2& cutFaceUvCenter, float cutFaceUvScale) const {
    assert(&front != this && &back != this && &front != &back);
    front.Clear();
    back.Clear();
    const float t = onPlaneTorrelance;
    CutData cutData(*this, plane);
    const std::size_t expectedSplits = cutData.ExpectedSplits();
    for (Model* piece : {&front, &back}) {
        piece->vertexDic.UseFlatArrayFor(serial, vertices.size() + expectedSplits,
                                         vertexPositions.Size() + expectedSplits);
        piece->storage->faces.Reserve(faces.size() / 2 + 16);
        piece->storage->edges.Reserve(storage->edges.Count() / 2 + 64);
        piece->storage->vertices.Reserve(vertices.size() / 2 + 64);
        piece->storage->positions.Reserve(vertexPositions.Size() / 2 + 64);
        piece->faces.reserve(faces.size() / 2 + 16);
        piece->vertices.reserve(vertices.size() / 2 + 64);
        piece->openEdges.Reserve(expectedSplits);
    }

    try {
        // Whole faces wait in a run per piece; a split copies into both pieces, so the runs are
        // copied first to keep every piece's elements in the order of the source's faces.
        std::vector<const Face*>& frontRun = cutData.faceRuns[0];
        std::vector<const Face*>& backRun = cutData.faceRuns[1];
        const auto copyRuns = [&] {
            if (!frontRun.empty()) front.AddCopies(frontRun, cutData);
            if (!backRun.empty()) back.AddCopies(backRun, cutData);
            frontRun.clear();
            backRun.clear();
        };
        for (const Face* face : faces) {
            bool hasFront = false;
            bool hasBack = false;
            const HalfEdge* e = face->FirstEdge();
            for (int i = 0, n = face->EdgeCount(); i < n; ++i, e = e->Next()) {
                const float d = cutData.GetSourceSignedDistance(e->Begin()->VertexPosition());
                hasFront |= d > t;
                hasBack |= d < -t;
            }
            if (!hasFront || !hasBack) {
                // A face lying in the plane goes to the piece whose outside its normal points to.
                const bool toBack = !hasFront && (hasBack || glm::dot(plane.normal, face->Normal()) > 0.0f);
                (toBack ? backRun : frontRun).push_back(face);
                continue;
            }
            copyRuns();
            if (!CutFaceConvex(front, back, *face, plane, t, cutData)) {
                front.Clear();
                back.Clear();
                return;
            }
        }
        copyRuns();
        front.RegisterUnlinkedCopies(cutData);
        back.RegisterUnlinkedCopies(cutData);
        front.CloseCutPlane(cutData, plane, t, cutFaceUvCenter, cutFaceUvScale, cutFacePrimitiveListIndex, true);
        back.CloseCutPlane(cutData, plane, t, cutFaceUvCenter, cutFaceUvScale, cutFacePrimitiveListIndex, false);
    } catch (...) {
        // Half-built pieces are never handed out.
        front.Clear();
        back.Clear();
        throw;
    }
}

bool Model::CutFaceConvex(Model& frontModel, Model& backModel, const Face& srcFace, const Plane& plane,
                          float onPlaneTorrelance, CutData& cutData) {
    const float t = onPlaneTorrelance;
    const int n = srcFace.EdgeCount();
    HalfEdge* e = srcFace.FirstEdge();

    // Find a corner in front, then the run behind it: eA enters the run, eB leaves it.
    int i = 0;
    while (!(cutData.GetSignedDistance(e, plane) > t)) {
        if (++i >= n) return false;
        e = e->Next();
    }
    int j = 0;
    while (!(cutData.GetSignedDistance(e, plane) < -t)) {
        if (++j > n) return false;
        e = e->Next();
    }
    HalfEdge* eA = e->Prev();
    while (!(cutData.GetSignedDistance(e, plane) > t)) {
        if (++j > n) return false;
        e = e->Next();
    }
    HalfEdge* eB = e->Prev();

    const float dA = cutData.GetSignedDistance(eA, plane);
    const float dA1 = cutData.GetSignedDistance(eA->Next(), plane);
    const float dB = cutData.GetSignedDistance(eB, plane);
    const float dB1 = cutData.GetSignedDistance(eB->Next(), plane);
    const bool newS1 = dA > t;
    const bool newS2 = dB < -t;
    // A new split point within float steps of the other one takes its position (see
    // CreateLerpVertex); a corner where the split falls is made first, so a new point can take it.
    Vertex* s1 = newS1 ? nullptr : eA->Begin();
    Vertex* s2 = newS2 ? nullptr : eB->Begin();
    const auto split = [&](HalfEdge* edge, float d0, float d1, const Vertex* other) {
        return cutData.CreateLerpVertex(edge->Begin(), edge->End(), d0 / (d0 - d1),
                                        other ? other->VertexPosition() : nullptr);
    };
    if (newS1) s1 = split(eA, dA, dA1, s2);
    if (newS2) s2 = split(eB, dB, dB1, s1);

    // Each piece takes one split point, the run on its side, and the other split point if new.
    // Its sides between two kept corners are whole source edges; the others (parts of the two
    // crossing edges, and the side along the plane) pair by position.
    // Where the face narrows to a point at the plane (a sliver left by earlier cuts), both split
    // points are one position: a side then keeps that point once, and has no area when fewer
    // than three corners are left.
    const bool samePoint = s1->VertexPosition() == s2->VertexPosition();
    const auto build = [&](Model& piece, Vertex* first, bool firstIsNew, HalfEdge* from, HalfEdge* to, Vertex* last,
                           bool lastIsNew) {
        // The corners of this side: `first`, the begin corners from from.next to `to`, and `last`
        // when it is new (otherwise it is `to`'s begin).
        bool keepFirst = true;
        if (samePoint) {
            if (lastIsNew) {
                lastIsNew = false;
            } else if (firstIsNew) {
                keepFirst = false;
            }
            int corners = (keepFirst ? 1 : 0) + (lastIsNew ? 1 : 0);
            for (const HalfEdge* h = from->Next(); corners < 3; h = h->Next()) {
                ++corners;
                if (h == to) break;
            }
            if (corners < 3) return;
        }
        Face* face = piece.CreateEmptyFace(srcFace);
        const int slot = cutData.PieceSlot(piece.serial);
        HalfEdge* firstSide = keepFirst ? piece.AddVertexCopyToFace(face, first) : nullptr;
        int added = 0;
        for (HalfEdge* h = from->Next();; h = h->Next()) {
            if (++added > kMaxSplitCorners) throw ModelError("BAKANA");
            HalfEdge* corner = piece.AddVertexCopyToFace(face, h->Begin());
            if (!firstSide) firstSide = corner;
            if (h == to) break;
        }
        if (lastIsNew) piece.AddVertexCopyToFace(face, last);
        HalfEdge* side = firstSide;
        if (keepFirst) {
            if (firstIsNew) {
                piece.ConnectEdges(side);
            } else {
                cutData.LinkCopiedEdge(side, from, slot);
            }
            side = side->Next();
        }
        for (const HalfEdge* h = from->Next(); h != to; h = h->Next(), side = side->Next()) {
            cutData.LinkCopiedEdge(side, h, slot);
        }
        for (; side != firstSide; side = side->Next()) piece.ConnectEdges(side);
    };
    build(backModel, s1, newS1, eA, eB, s2, newS2);
    build(frontModel, s2, newS2, eB, eA, s1, newS1);
    return true;
}

void Model::CloseCutPlane(CutData& cutData, const Plane& plane, float onPlaneTorrelance, const Vector2& cutFaceUvCenter,
                          float cutFaceUvScale, int cutFacePrimitiveListIndex, bool againstPlane) {
    // Every half-edge without a pair is registered in the open-edge map or was refused by it.
    CutEdgeSet cutEdges(HalfEdgeCount());
    for (const auto& entry : openEdges) {
        if (!entry.value->Pair()) cutEdges.Insert(entry.value);
    }
    for (HalfEdge* e : strayEdges) {
        if (!e->Pair()) cutEdges.Insert(e);
    }
    // Every opening is traced before any cap is built, so each trace turns around its corners
    // through the piece's own faces only.
    std::vector<CapLoop>& loops = cutData.capLoops;
    loops.clear();
    int calls = 0;
    while (!cutEdges.Empty()) {
        if (++calls > kMaxOpenings) throw ModelError("Infinite loop in CloseCutPlane()");
        if (FindCutEdgeLoop(cutData, plane, onPlaneTorrelance, cutEdges)) {
            SplitAtRepeatedPositions(cutData.faceVertices, loops);
        }
    }
    BridgeHoles(loops, againstPlane ? plane.normal : -plane.normal);
    for (const CapLoop& loop : loops) {
        if (loop.size() < 3) continue;
        Face* cap = CreateCutFace(cutData, loop, plane, cutFaceUvCenter, cutFaceUvScale, cutFacePrimitiveListIndex,
                                  againstPlane);
        DivideToConvex(cap, cutData);
    }
}

bool Model::FindCutEdgeLoop(CutData& cutData, const Plane& plane, float onPlaneTorrelance, CutEdgeSet& cutEdges) {
    const float t = onPlaneTorrelance;
    HalfEdge* const s = cutEdges.First();
    cutData.faceVertices.clear();
    HalfEdge* e = s;
    int steps = 0;
    for (;;) {
        cutData.faceVertices.push_back(e->Begin());
        cutEdges.Erase(e);
        // Turn around e's end through the neighbouring faces to the open half-edge that goes on.
        HalfEdge* g = e->Next();
        while (g->Pair()) {
            if (steps >= kMaxTurningSteps) throw ModelError("Infinite loop detected.");
            ++steps;
            g = g->Pair()->Next();
            if (g == e->Next()) {
                Engine::Log::Error("BAKANA というか来るの?ここ");
                break;
            }
        }
        if (g == s) return true;
        const float d = cutData.GetSignedDistance(g, plane);
        if (d > t || d < -t) return false;
        // An open half-edge traced already (two openings touching at a point) cannot close this loop.
        if (!cutEdges.Contains(g)) return false;
        e = g;
    }
}

Face* Model::CreateCutFace(CutData& cutData, std::span<Vertex* const> loop, const Plane& plane,
                           const Vector2& uvCenter, float uvScale, int primitiveListIndex, bool againstPlane) {
    const Vector3 m = againstPlane ? -plane.normal : plane.normal;
    Face* face = CreateEmptyFace(primitiveListIndex, m);
    // The texture spans the cap's box in the plane turned level. At scale 0 (as the game cuts)
    // every corner takes the centre, and nothing needs turning.
    const bool spread = uvScale != 0.0f;
    Engine::Quaternion q = Engine::Math::Identity();
    Vector2 center(0.0f);
    if (spread) {
        q = Engine::Math::FromToRotation(m, Vector3(0, 1, 0));
        Vector2 min(std::numeric_limits<float>::max());
        Vector2 max(-std::numeric_limits<float>::max());
        for (const Vertex* v : loop) {
            const Vector3 r = q * v->Position();
            min = glm::min(min, Vector2(r.x, r.z));
            max = glm::max(max, Vector2(r.x, r.z));
        }
        center = (min + max) * 0.5f;
    }

    // The traced boundary reversed winds the cap opposite to its neighbours, as a closed surface needs.
    cutData.faceEdges.clear();
    for (auto it = loop.rbegin(); it != loop.rend(); ++it) {
        Vertex* copy = GetOrCreateVertexCopy(*it);
        copy->SetNormal(m);
        if (spread) {
            const Vector3 r = q * copy->Position();
            copy->SetUv(uvCenter + (Vector2(r.x, r.z) - center) * uvScale);
        } else {
            copy->SetUv(uvCenter);
        }
        cutData.faceEdges.push_back(face->AddEdge(copy));
    }
    for (HalfEdge* e : cutData.faceEdges) ConnectEdges(e);
    return face;
}

void Model::DivideToConvex(Face* face, CutData& cutData) {
    // Each ear is looked for from the corner before the last one carved, where the ring changed.
    // An ear next to the piece carved last joins that piece while the piece stays convex, so the
    // cap is divided into convex pieces rather than triangles.
    CapRing& ring = cutData.capRing;
    ring.Reset(*face);
    if (ring.Convex()) return;
    int start = ring.CarvingStart();
    HalfEdge* pieceSide = nullptr;  // the last piece's side along the ring, while it may grow
    int carved = 0;
    while (!ring.Convex() && ring.Count() > 3) {
        if (carved >= kMaxCarvedTriangles) throw ModelError("Infinite loop");
        const int c = ring.FindEar(start);
        if (c < 0) break;
        start = ring.Prev(c);
        HalfEdge* P = ring.Edge(start);
        HalfEdge* C = ring.Edge(c);
        HalfEdge* N = ring.Edge(ring.Next(c));
        if (!pieceSide || !ring.IsConvexCorner(c) || !GrowPiece(face, pieceSide, P, C, N, ring)) {
            pieceSide = CarveTriangle(face, P, C, N);
        }
        ring.Remove(c);
        ++carved;
    }
}

bool Model::GrowPiece(Face* face, HalfEdge*& pieceSide, HalfEdge* P, HalfEdge* C, HalfEdge* N, const CapRing& ring) {
    // The piece's side along the ring is paired with P or C; the ear's third corner goes into the
    // piece after that side, if every corner where the two meet still turns clearly convex.
    HalfEdge* const q = pieceSide;
    const bool alongC = q->Pair() == C;
    if (!alongC && q->Pair() != P) return false;
    const HalfEdge* corner = alongC ? P : N;
    const Vector3& x = corner->BeginPosition();
    const Vector3& a = q->BeginPosition();
    const Vector3& b = q->EndPosition();
    // The new corner x turns as it does in the ear, a and b turn anew towards x: all three
    // clearly convex (an ear of a sliver may have a corner too straight to trust).
    if (!ring.TurnsConvex(a, x, b) || !ring.TurnsConvex(q->Prev()->BeginPosition(), a, x) ||
        !ring.TurnsConvex(x, b, q->Next()->EndPosition())) {
        return false;
    }
    HalfEdge* h = q->Face()->InsertEdgeAfter(q, corner->Begin());
    if (alongC) {
        // q runs r -> p and pairs with P, which then runs p -> r; h runs p -> c along P's old side.
        if (P->Pair()) HalfEdge::ConnectFace(h, P->Pair());
        face->Cut(P, N, q);
    } else {
        // q runs c -> r along C's old side; h runs r -> p and pairs with P.
        if (C->Pair()) {
            HalfEdge::ConnectFace(q, C->Pair());
        } else {
            q->pair = nullptr;
        }
        face->Cut(P, N, h);
        pieceSide = h;
    }
    return true;
}

HalfEdge* Model::CarveTriangle(Face* face, HalfEdge* P, HalfEdge* C, HalfEdge* N) {
    // The triangle takes the pairs of the ring's two sides it covers; P then runs to N's begin and
    // pairs with the triangle's third side.
    Face* triangle = CreateEmptyFace(face->PrimitiveListIndex(), face->Normal());
    HalfEdge* t0 = triangle->AddEdge(P->Begin());
    HalfEdge* t1 = triangle->AddEdge(C->Begin());
    HalfEdge* t2 = triangle->AddEdge(N->Begin());
    if (P->Pair()) HalfEdge::ConnectFace(t0, P->Pair());
    if (C->Pair()) HalfEdge::ConnectFace(t1, C->Pair());
    face->Cut(P, N, t2);
    return t2;
}

}  // namespace Parvo
