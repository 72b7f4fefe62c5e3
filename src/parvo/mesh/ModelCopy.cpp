// Copying elements into a model: vertices and positions from another model, and the whole-face
// copies that make up most of a plane cut. Kept in one unit so the per-corner steps inline into
// the copy loop.

#include "parvo/mesh/CutData.h"
#include "parvo/mesh/Model.h"

namespace Parvo {

[[gnu::always_inline]] void Model::AppendVertex(Vertex* vertex) {
    vertex->SetOwner(serial, static_cast<std::uint32_t>(vertices.size()));
    vertices.push_back(vertex);
}

[[gnu::always_inline]] Vertex* Model::NewVertex(const Vertex& src) {
    Vertex* v = storage->vertices.New(src);
    AppendVertex(v);
    return v;
}

VertexPosition* Model::GetOrCreateVertexPositionCopy(const Vector3& positionValue, Vertex* vertex) {
    auto [slot, created] = vertexPositions.TryEmplace(positionValue, nullptr);
    if (created) {
        *slot = storage->positions.New(positionValue, vertex);
        (*slot)->SetOwner(serial, static_cast<std::uint32_t>(vertexPositions.Size() - 1));
    }
    vertex->SetPosition(*slot);
    return *slot;
}

[[gnu::always_inline]] VertexPosition* Model::AppendNewPosition(const Vector3& positionValue, Vertex* vertex) {
    VertexPosition* position = storage->positions.New(positionValue, vertex);
    position->SetOwner(serial, static_cast<std::uint32_t>(vertexPositions.Size()));
    vertexPositions.AppendUnique(positionValue, position);
    return position;
}

[[gnu::always_inline]] VertexPosition* Model::FlatPositionCopy(const VertexPosition* position, Vertex* copy) {
    // The positions of the model being cut and its new points are distinct by value, so each is
    // copied once without a lookup by value.
    VertexPosition*& known = vertexDic.FlatPositionSlot(position->Index());
    if (!known) known = AppendNewPosition(position->Value(), copy);
    return known;
}

[[gnu::noinline, gnu::flatten]] Vertex* Model::CreateFlatVertexCopy(const Vertex* src) {
    Vertex* copy = NewVertex(*src);
    // A vertex numbered under the flat-array serial has its position numbered there too.
    copy->SetPosition(FlatPositionCopy(src->VertexPosition(), copy));
    vertexDic.InsertFlat(src->Index(), copy);
    return copy;
}

Vertex* Model::CreateVertexCopy(const Vertex* src) {
    if (vertexDic.IsFlatArrayFor(src->OwnerSerial())) return CreateFlatVertexCopy(src);
    Vertex* copy = NewVertex(*src);
    const VertexPosition* position = src->VertexPosition();
    if (vertexDic.IsFlatArrayFor(position->OwnerSerial())) {
        copy->SetPosition(FlatPositionCopy(position, copy));
    } else if (position->OwnerSerial() != serial) {
        // A copy of one of this model's own corners (a cap's) keeps its position as it is.
        GetOrCreateVertexPositionCopy(position->Value(), copy);
    }
    vertexDic.Insert(src, copy);
    return copy;
}

[[gnu::always_inline]] void Model::LinkCopiedEdge(HalfEdge* copy, const HalfEdge* source, int slot, CutData& cutData) {
    // In a closed source the two half-edges on an edge are each other's pair, so the copy of the
    // pair, when it is in this piece, is exactly what ConnectEdges would find by position.
    if (const HalfEdge* sourcePair = source->Pair()) {
        const std::uintptr_t tagged = cutData.edgeCopies[sourcePair->Index()];
        HalfEdge* mate = reinterpret_cast<HalfEdge*>(tagged & ~std::uintptr_t{1});
        if (mate && static_cast<int>(tagged & 1) == slot && !mate->Pair()) {
            HalfEdge::ConnectFace(copy, mate);
            return;
        }
    }
    static_assert(alignof(HalfEdge) >= 2, "the low bit of a half-edge address carries the piece");
    cutData.edgeCopies[source->Index()] = reinterpret_cast<std::uintptr_t>(copy) | static_cast<std::uintptr_t>(slot);
    cutData.AddUnlinkedCopy(slot, copy);
}

void Model::RegisterUnlinkedCopies(CutData& cutData) {
    for (HalfEdge* e : cutData.UnlinkedCopies(cutData.PieceSlot(serial))) {
        if (!e->Pair()) ConnectEdges(e);
    }
}

void Model::AddCopy(const Face& srcFace, CutData& cutData) {
    const Face* const one[] = {&srcFace};
    AddCopies(one, cutData);
}

void Model::AddCopies(std::span<const Face* const> srcFaces, CutData& cutData) {
    // Nearly every face of a cut is copied whole, so this loop is the cut's cost: a run of faces
    // shares the set-up, each ring is made in one run of half-edges and linked by position in it,
    // and the corners of the model being cut find their copies in the flat array.
    const int slot = cutData.PieceSlot(serial);
    const std::uint32_t flatSerial = vertexDic.FlatArraySerial();
    for (const Face* srcFace : srcFaces) {
        Face* face = CreateEmptyFace(*srcFace);
        const int n = srcFace->EdgeCount();
        if (n == 0) continue;
        const HalfEdge* e = srcFace->FirstEdge();
        const auto firstIndex = static_cast<std::uint32_t>(storage->edges.Count());
        HalfEdge* const ring = storage->edges.NewRun(n);
        for (int i = 0; i < n; ++i, e = e->Next()) {
            const Vertex* src = e->Begin();
            Vertex* v;
            if (flatSerial != 0 && src->OwnerSerial() == flatSerial) [[likely]] {
                v = vertexDic.FlatCopy(src->Index());
                if (!v) [[unlikely]] v = CreateFlatVertexCopy(src);
            } else {
                v = GetOrCreateVertexCopy(src);
            }
            HalfEdge* h = ::new (ring + i) HalfEdge(face, v);
            h->index = firstIndex + static_cast<std::uint32_t>(i);
            h->prev = h - 1;
            h->next = h + 1;
            // Linking needs only the source's pairs, so each copy links as soon as it exists.
            LinkCopiedEdge(h, e, slot, cutData);
        }
        ring[0].prev = ring + (n - 1);
        ring[n - 1].next = ring;
        face->AdoptRing(ring, n);
    }
}

}  // namespace Parvo
