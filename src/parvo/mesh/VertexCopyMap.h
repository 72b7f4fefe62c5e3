#pragma once
// A model's record of the vertices it copied in from elsewhere: source vertex -> its copy. The
// vertices of one chosen source model (the model being cut) are looked up by their index in a
// flat array; vertices from anywhere else go through a hash map on their identity.

#include <cstdint>
#include <vector>

#include "parvo/mesh/FlatMap.h"
#include "parvo/mesh/KeyTypes.h"
#include "parvo/mesh/Vertex.h"

namespace Parvo {

class VertexCopyMap {
public:
    void Clear() {
        denseSerial = 0;
        dense.clear();
        densePositions.clear();
        others.Clear();
        count = 0;
    }

    // Copies of the `vertexCount` vertices (and `positionCount` positions) of the model with this
    // serial go to flat arrays.
    void UseFlatArrayFor(std::uint32_t modelSerial, std::size_t vertexCount, std::size_t positionCount) {
        if (count != 0) return;  // keep whatever already holds entries
        denseSerial = modelSerial;
        dense.assign(vertexCount, nullptr);
        densePositions.assign(positionCount, nullptr);
    }

    // The slot for the copy of `src`'s position when `src` belongs to the flat-array model.
    VertexPosition** FindPositionCopy(const Vertex* src) {
        if (src->OwnerSerial() != denseSerial || denseSerial == 0) return nullptr;
        const std::uint32_t index = src->VertexPosition()->Index();
        return index < densePositions.size() ? &densePositions[index] : nullptr;
    }

    Vertex* Find(const Vertex* src) const {
        if (src->OwnerSerial() == denseSerial && denseSerial != 0 && src->Index() < dense.size()) {
            return dense[src->Index()];
        }
        Vertex* const* found = others.Find(src);
        return found ? *found : nullptr;
    }

    void Insert(const Vertex* src, Vertex* copy) {
        if (src->OwnerSerial() == denseSerial && denseSerial != 0 && src->Index() < dense.size()) {
            dense[src->Index()] = copy;
        } else {
            others.TryEmplace(src, copy);
        }
        ++count;
    }

    std::size_t Size() const { return count; }

private:
    std::uint32_t denseSerial = 0;
    std::vector<Vertex*> dense;
    std::vector<VertexPosition*> densePositions;
    FlatMap<const Vertex*, Vertex*, PointerHash, PointerEqual> others;
    std::size_t count = 0;
};

}  // namespace Parvo
