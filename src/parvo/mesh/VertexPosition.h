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
    // per-position caches with it.
    std::uint32_t Index() const { return index; }
    void SetIndex(std::uint32_t value) { index = value; }

private:
    Engine::Vector3 value;
    Vertex* firstVertex;
    std::uint32_t index = 0;
};

}  // namespace Parvo
