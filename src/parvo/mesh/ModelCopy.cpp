// Copying elements into a model: vertices and positions from another model, and the whole-face
// copies that make up most of a plane cut. Kept in one unit so the per-corner steps inline into
// the copy loop.

#include "parvo/mesh/CutData.h"
#include "parvo/mesh/Model.h"

namespace Parvo {

VertexPosition* Model::GetOrCreateVertexPositionCopy(const Vector3& positionValue, Vertex* vertex) {
    auto [slot, created] = vertexPositions.TryEmplace(positionValue, nullptr);
    if (created) {
        *slot = storage->positions.New(positionValue, vertex);
        (*slot)->SetOwner(serial, static_cast<std::uint32_t>(vertexPositions.Size() - 1));
    }
    vertex->SetPosition(*slot);
    return *slot;
}

[[gnu::always_inline]] inline VertexPosition* Model::AppendNewPosition(const Vector3& positionValue, Vertex* vertex) {
    VertexPosition* position = storage->positions.New(positionValue, vertex);
    position->SetOwner(serial, static_cast<std::uint32_t>(vertexPositions.Size()));
    vertexPositions.AppendUnique(positionValue, position);
    return position;
}

[[gnu::always_inline]] inline VertexPosition* Model::FlatPositionCopy(const VertexPosition* position, Vertex* copy) {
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

void Model::RegisterUnlinkedCopies(CutData& cutData) {
    cutData.ForEachUnlinkedCopy(cutData.PieceSlot(serial), [this](HalfEdge* e) { ConnectEdges(e); });
}

void Model::AddCopies(std::span<const Face* const> srcFaces, CutData& cutData) {
    // Nearly every face of a cut is copied whole, so this loop is the cut's cost: a run of faces
    // shares the set-up, each ring is made in one run of half-edges and linked by position in it,
    // and the corners of the model being cut find their copies in the flat array.
    CutData::EdgeLinks links = cutData.Links(cutData.PieceSlot(serial));
    const std::uint32_t flatSerial = vertexDic.FlatArraySerial();
    // Held in locals for the same reason as `links`; a new copy may grow the array.
    Vertex* const* flat = vertexDic.FlatCopies().data();
    std::size_t flatCount = vertexDic.FlatCopies().size();
    for (const Face* srcFace : srcFaces) {
        Face* face = CreateEmptyFace(*srcFace);
        const int n = srcFace->EdgeCount();
        if (n == 0) continue;
        const HalfEdge* e = srcFace->FirstEdge();
        const auto firstIndex = static_cast<std::uint32_t>(storage->edges.Count());
        HalfEdge* const ring = storage->edges.NewRun(n);
        for (int i = 0; i < n; ++i, e = e->Next()) {
            const Vertex* src = e->Begin();
            const bool inFlatArray = flatSerial != 0 && src->OwnerSerial() == flatSerial;
            Vertex* v = inFlatArray && src->Index() < flatCount ? flat[src->Index()] : nullptr;
            HalfEdge* h;
            if (v) [[likely]] {
                // Every copy in the flat array got its first edge with the face that made it.
                h = ::new (ring + i) HalfEdge(face, v, HalfEdge::KeepFirstEdge{});
            } else {
                if (inFlatArray) {
                    v = CreateFlatVertexCopy(src);
                    flat = vertexDic.FlatCopies().data();
                    flatCount = vertexDic.FlatCopies().size();
                } else {
                    v = GetOrCreateVertexCopy(src);
                }
                h = ::new (ring + i) HalfEdge(face, v);
            }
            h->index = firstIndex + static_cast<std::uint32_t>(i);
            h->prev = h - 1;
            h->next = h + 1;
            // Linking needs only the source's pairs, so each copy links as soon as it exists.
            links.Link(h, e);
        }
        ring[0].prev = ring + (n - 1);
        ring[n - 1].next = ring;
        face->AdoptRing(ring, n);
    }
    cutData.SetLinks(links);
}

}  // namespace Parvo
