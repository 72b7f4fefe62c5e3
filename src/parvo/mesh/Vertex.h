#pragma once
// One set of corner attributes (normal, uv, tangent, colour) at a shared position.

#include <cstdint>

#include "engine/core/Color32.h"
#include "engine/core/Math.h"
#include "parvo/mesh/VertexPosition.h"

namespace Parvo {

class HalfEdge;

class Vertex {
public:
    using Vector2 = Engine::Vector2;
    using Vector3 = Engine::Vector3;
    using Vector4 = Engine::Vector4;
    using Color32 = Engine::Color32;

    Vertex() = default;
    // Copies the attributes and the position object, not the first edge: the copy starts unlinked.
    Vertex(const Vertex& src)
        : normal(src.normal), uv(src.uv), tangent(src.tangent), color(src.color), position(src.position) {}
    Vertex(const Vertex& src, VertexPosition* position)
        : normal(src.normal), uv(src.uv), tangent(src.tangent), color(src.color), position(position) {}
    Vertex& operator=(const Vertex&) = delete;

    Parvo::VertexPosition* VertexPosition() const { return position; }
    const Vector3& Position() const { return position->Value(); }
    const Vector3& Normal() const { return normal; }
    const Vector2& Uv() const { return uv; }
    const Vector4& Tangent() const { return tangent; }
    const Color32& Color() const { return color; }
    HalfEdge* FirstEdge() const { return firstEdge; }

    void SetPosition(Parvo::VertexPosition* value) { position = value; }
    void SetNormal(const Vector3& value) { normal = value; }
    void SetTangent(const Vector4& value) { tangent = value; }
    void SetUv(const Vector2& value) { uv = value; }
    void SetColor(const Color32& value) { color = value; }
    void SetFirstEdge(HalfEdge* value) { firstEdge = value; }

    bool Validate() const { return position != nullptr && firstEdge != nullptr; }

    // Attributes blended from a to b (blend clamped to [0, 1]); normal and tangent renormalised,
    // colour bytes truncated. The position is left alone.
    void SetLerpExceptPosition(const Vertex& a, const Vertex& b, float blend);
    static void SetLerp(Vertex& dst, const Vertex& a, const Vertex& b, Parvo::VertexPosition* position, float blend);

    // The same position object and approximately equal attributes (colours exactly).
    bool Equals(const Vertex& other) const;

    // Which model (by its serial) created this vertex, and its index in that model's list; a cut's
    // new vertices are numbered on after its source's. Lets a model remember copies of another
    // model's vertices in a flat array instead of a hash map.
    std::uint32_t OwnerSerial() const { return ownerSerial; }
    std::uint32_t Index() const { return index; }
    void SetOwner(std::uint32_t serial, std::uint32_t indexInOwner) {
        ownerSerial = serial;
        index = indexInOwner;
    }

private:
    Vector3 normal{0.0f};
    Vector2 uv{0.0f};
    Vector4 tangent{0.0f};
    Color32 color{};
    std::uint32_t ownerSerial = 0;
    std::uint32_t index = 0;
    Parvo::VertexPosition* position = nullptr;
    HalfEdge* firstEdge = nullptr;
};

}  // namespace Parvo
