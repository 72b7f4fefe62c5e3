#pragma once
// A model's record of the vertex copies it made: source vertex -> its copy. The vertices of one
// chosen source model (the model being cut) and the model's own vertices (a cap copies the
// corners around it) are looked up by their index in flat arrays; vertices from anywhere else go
// through a hash map on their identity.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "parvo/mesh/FlatMap.h"
#include "parvo/mesh/KeyTypes.h"
#include "parvo/mesh/Vertex.h"

namespace Parvo {

class VertexCopyMap {
public:
    // Forgets every copy; `ownerSerial` is the serial of the model keeping this record.
    void Clear(std::uint32_t ownerSerial) {
        ownSerial = ownerSerial;
        own.clear();
        denseSerial = 0;
        dense.clear();
        densePositions.clear();
        others.Clear();
        count = 0;
    }

    // Copies of the vertices and positions numbered under this serial (a source model's, and the
    // new points of a cut of it) go to flat arrays, sized at first for the source's counts.
    void UseFlatArrayFor(std::uint32_t modelSerial, std::size_t vertexCount, std::size_t positionCount) {
        if (count != 0) return;  // keep whatever already holds entries
        denseSerial = modelSerial;
        dense.assign(vertexCount, nullptr);
        densePositions.assign(positionCount, nullptr);
    }

    // The slot for the copy of the position numbered `index` under the flat-array serial.
    VertexPosition*& FlatPositionSlot(std::uint32_t index) { return Grown(densePositions, index); }

    // The serial whose vertices have their copies in the flat array, or 0 when none has.
    std::uint32_t FlatArraySerial() const { return denseSerial; }

    // Whether copies of the vertices numbered under `serial` are kept in the flat array.
    bool IsFlatArrayFor(std::uint32_t serial) const { return serial == denseSerial && denseSerial != 0; }

    // The copies of the vertices numbered under the flat-array serial, by index (null: none made).
    std::span<Vertex* const> FlatCopies() const { return dense; }

    Vertex* Find(const Vertex* src) const {
        if (const std::vector<Vertex*>* flat = FlatFor(src->OwnerSerial())) {
            return src->Index() < flat->size() ? (*flat)[src->Index()] : nullptr;
        }
        Vertex* const* found = others.Find(src);
        return found ? *found : nullptr;
    }

    // Records the copy of the vertex numbered `index` under the flat-array serial.
    void InsertFlat(std::uint32_t index, Vertex* copy) {
        Grown(dense, index) = copy;
        ++count;
    }

    void Insert(const Vertex* src, Vertex* copy) {
        if (std::vector<Vertex*>* flat = FlatFor(src->OwnerSerial())) {
            Grown(*flat, src->Index()) = copy;
        } else {
            others.TryEmplace(src, copy);
        }
        ++count;
    }

    std::size_t Size() const { return count; }

private:
    const std::vector<Vertex*>* FlatFor(std::uint32_t serial) const {
        if (IsFlatArrayFor(serial)) return &dense;
        return serial == ownSerial && ownSerial != 0 ? &own : nullptr;
    }
    std::vector<Vertex*>* FlatFor(std::uint32_t serial) {
        return const_cast<std::vector<Vertex*>*>(std::as_const(*this).FlatFor(serial));
    }

    template <class T>
    static T*& Grown(std::vector<T*>& slots, std::size_t index) {
        if (index >= slots.size()) slots.resize(index + 1, nullptr);
        return slots[index];
    }

    std::uint32_t ownSerial = 0;
    std::vector<Vertex*> own;
    std::uint32_t denseSerial = 0;
    std::vector<Vertex*> dense;
    std::vector<VertexPosition*> densePositions;
    FlatMap<const Vertex*, Vertex*, PointerHash, PointerEqual> others;
    std::size_t count = 0;
};

}  // namespace Parvo
