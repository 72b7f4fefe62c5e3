/*
 * Measures how far positions lie from the cut plane and makes the split points on edges that cross
 * it, caching both so that faces meeting at an edge agree. The constructor takes over the thread's
 * buffers and resets the caches in them, which still hold the last cut's entries. A split is
 * looked up by its two vertices, then by their two positions, then among nearby splits, and only
 * after that by its exact value. Both halves share the distance cache: a split placed at a value
 * not yet measured enters it there with distance 0.
 */
#include "parvo/mesh/CutData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "parvo/mesh/Model.h"

namespace Parvo {

std::string CutBuffers::VertexPair::ToString() const {
    return fmt::format("VertexPair {}:{}", FormatVector(v0->Position(), 3), FormatVector(v1->Position(), 3));
}

CutBuffers& CutData::ThreadBuffers() {
    thread_local CutBuffers buffers;
    return buffers;
}

std::size_t CutData::BufferBytes() const {
    return sourceDistances.capacity() * sizeof(float) + cornerSplitHeads.capacity() * sizeof(int) +
           edgeCopies.capacity() * sizeof(std::uintptr_t) +
           (unlinkedSources[0].capacity() + unlinkedSources[1].capacity()) * sizeof(std::uint32_t);
}

CutData::CutData(const Model& source, const Plane& plane)
    : source(source),
      sourceSerial(source.Serial()),
      expectedSplits(4 * static_cast<std::size_t>(std::sqrt(static_cast<double>(source.FaceCount()))) + 16),
      plane(plane) {
    // Leaves this object's empty containers in the thread's slot, so a second cut begun on the
    // thread before this one ends works on buffers of its own.
    std::swap(static_cast<CutBuffers&>(*this), ThreadBuffers());
    const std::size_t positions = source.VertexPositionMap().Size();
    const std::size_t halfEdges = source.HalfEdgeCount();
    // All bits set is a NaN (not yet measured) and -1 (no split yet): filled as bytes, which is
    // several times faster than a loop of floats on the source's positions.
    sourceDistances.resize(positions);
    std::memset(sourceDistances.data(), 0xFF, positions * sizeof(float));
    cornerSplitHeads.resize(positions);
    std::memset(cornerSplitHeads.data(), 0xFF, positions * sizeof(int));
    // Zero means no copy is waiting; an entry left from the last cut would be paired as if it were
    // a half-edge of this one.
    edgeCopies.assign(halfEdges, 0);
    // Written before they are read: no fill needed beyond what resizing gives.
    for (std::vector<std::uint32_t>& sources : unlinkedSources) sources.resize(halfEdges);
    vertices.Clear();
    vertices.Reserve(expectedSplits);
    vertexPositions.Clear();
    vertexPositions.Reserve(expectedSplits);
    otherValues.Clear();
    otherValues.Reserve(expectedSplits);
    cornerSplits.clear();
    // A new split position is remembered at both ends of its edge, hence twice the room: 10,000
    // source faces give 4 * 100 + 16 = 416 expected splits and 832 entries.
    cornerSplits.reserve(2 * expectedSplits);
    for (std::vector<const Face*>& run : faceRuns) {
        run.clear();
        run.reserve(source.Faces().size());
    }
}

CutData::~CutData() {
    // Past the limit no swap happens: the large arrays are freed with this object and the thread
    // keeps the empty ones.
    if (BufferBytes() <= kMaxKeptBufferBytes) std::swap(static_cast<CutBuffers&>(*this), ThreadBuffers());
}

float* CutData::FindSourceDistance(const Vector3& value) {
    VertexPosition* const* found = source.VertexPositionMap().Find(value);
    if (!found) return nullptr;
    const std::uint32_t index = (*found)->Index();
    return index < sourceDistances.size() ? &sourceDistances[index] : nullptr;
}

float CutData::GetSignedDistance(const Vector3& value) {
    if (const OtherValue* known = otherValues.Find(value)) return known->distance;
    if (float* d = FindSourceDistance(value)) {
        // Only NaN differs from itself, so this measures a source position on its first request
        // and never again.
        if (*d != *d) *d = MeasureDistance(value);
        return *d;
    }
    const float d = MeasureDistance(value);
    // The null position lets PositionAt add a point here later without losing the measured
    // distance.
    otherValues.TryEmplace(value, {d, nullptr});
    return d;
}

Vertex* CutData::CreateLerpVertex(const Vertex* v0, const Vertex* v1, float blend, VertexPosition* near) {
    // Where two faces meet with different vertex objects at the same positions, each gets its own
    // vertex here, and both share one position through the second map.
    auto [slot, isNew] = vertices.TryEmplace(VertexPair(v0, v1), nullptr);
    if (!isNew) return *slot;

    Vertex* vertex = newVertices.New();
    *slot = vertex;
    // The pool already counts the new vertex, hence the - 1: after 100 source vertices the first
    // new one is number 100.
    vertex->SetOwner(source.Serial(), static_cast<std::uint32_t>(source.Vertices().size() + newVertices.Count() - 1));
    auto [position, created] = vertexPositions.TryEmplace(PositionPair(v0->Position(), v1->Position()), nullptr);
    if (created) {
        const Vector3& a = v0->Position();
        const Vector3& b = v1->Position();
        const Vector3 value = a + std::clamp(blend, 0.0f, 1.0f) * (b - a);
        const VertexPosition* ends[2] = {v0->VertexPosition(), v1->VertexPosition()};
        VertexPosition* made = near && WithinFloatSteps(value, near->Value()) ? near : nullptr;
        if (!made) made = SplitNear(ends[0], value);
        if (!made) made = SplitNear(ends[1], value);
        if (!made) made = PositionAt(value, vertex);
        // Done for a reused position too, so that a split first made on another edge can also be
        // found from both ends of this one.
        for (const VertexPosition* end : ends) RememberSplit(end, made);
        *position = made;
    }
    vertex->SetPosition(*position);
    vertex->SetLerpExceptPosition(*v0, *v1, blend);
    return vertex;
}

VertexPosition* CutData::SplitNear(const VertexPosition* corner, const Vector3& value) {
    const int* head = CornerSplitHead(corner);
    // Walks from the newest split to the oldest and takes the first within reach, not the nearest.
    // With coordinates up to 1 the reach is about 4.8e-7.
    for (int i = head ? *head : -1; i >= 0; i = cornerSplits[i].next) {
        if (WithinFloatSteps(value, cornerSplits[i].position->Value())) return cornerSplits[i].position;
    }
    return nullptr;
}

void CutData::RememberSplit(const VertexPosition* corner, VertexPosition* split) {
    if (int* head = CornerSplitHead(corner)) {
        // The new entry points to the old head: if a corner's first split is entry 7 and its
        // second entry 9, the head is 9, then 7, then -1. Indices stay valid when the array grows.
        cornerSplits.push_back({split, *head});
        *head = static_cast<int>(cornerSplits.size()) - 1;
    }
}

VertexPosition* CutData::PositionAt(const Vector3& value, Vertex* vertex) {
    // Source values never enter the map of other values, so at most one of the two knows it.
    if (VertexPosition* const* found = source.VertexPositionMap().Find(value)) {
        // A new point is on the plane by construction, unless its value was classified already.
        float& d = sourceDistances[(*found)->Index()];
        if (d != d) d = 0.0f;
        return *found;
    }
    // An entry already there keeps its distance; only a new one starts at 0, on the plane.
    OtherValue& known = *otherValues.TryEmplace(value, {0.0f, nullptr}).first;
    if (!known.position) known.position = NewPosition(value, vertex);
    return known.position;
}

VertexPosition* CutData::NewPosition(const Vector3& value, Vertex* vertex) {
    VertexPosition* position = newPositions.New(value, vertex);
    // Numbering starts past the source's positions. New positions carry the source's serial, so a
    // lower number would make GetSignedDistance read some source position's distance instead of
    // looking up the value.
    position->SetOwner(source.Serial(), static_cast<std::uint32_t>(sourceDistances.size() + newPositions.Count() - 1));
    return position;
}

}  // namespace Parvo
