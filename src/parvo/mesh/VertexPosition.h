#pragma once
// One point of a model's surface, shared by every corner (vertex) at that point.

#include <cstdint>

#include "engine/core/Math.h"

namespace Parvo {

class Vertex;

class VertexPosition {
public:
    VertexPosition(const Engine::Vector3& value, Vertex* firstVertex) : value(value), firstVertex(firstVertex) {}

    const Engine::Vector3& Value() const { return value; }
    Vertex* FirstVertex() const { return firstVertex; }
    void SetFirstVertex(Vertex* vertex) { firstVertex = vertex; }
    // Moves the point. The owning model's position map is keyed by value: callers that move
    // positions rebuild it (as Model::Purtuabate does).
    void Add(const Engine::Vector3& delta) { value += delta; }
    bool Validate() const { return firstVertex != nullptr; }

    // Creation number within the owning model (its entry in the position map); the cut indexes its
    // per-position caches with it. The new points of a cut are numbered on after the source model's
    // positions under the source's serial, so a piece keeps its copies of both in one flat array.
    std::uint32_t Index() const { return index; }
    std::uint32_t OwnerSerial() const { return ownerSerial; }
    void SetOwner(std::uint32_t serial, std::uint32_t indexInOwner) {
        ownerSerial = serial;
        index = indexInOwner;
    }

private:
    Engine::Vector3 value;
    std::uint32_t index = 0;
    Vertex* firstVertex;
    std::uint32_t ownerSerial = 0;
};

}  // namespace Parvo
