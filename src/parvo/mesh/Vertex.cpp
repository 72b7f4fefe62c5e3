/*
 * Blends and compares corner attributes: SetLerp lets SetLerpExceptPosition mix normal, tangent,
 * uv and colour, then links the given position, leaving dst's first edge and owner numbers
 * untouched.
 */
#include "parvo/mesh/Vertex.h"

#include <algorithm>

namespace Parvo {

namespace {

Engine::Vector4 Normalize4(const Engine::Vector4& v) {
    const float length = glm::length(v);
    // Tangents that cancel out, such as opposite ones blended at 0.5, give zero instead of a
    // division by almost nothing.
    return length > Engine::Math::NormalizeEpsilon ? v / length : Engine::Vector4(0.0f);
}

template <class V>
bool ApproxEqualVector(const V& a, const V& b) {
    const V d = a - b;
    // The limit bounds the squared distance, not the distance.
    return glm::dot(d, d) < Engine::Math::ApproxEqualSqrEpsilon;
}

std::uint8_t LerpByte(std::uint8_t a, std::uint8_t b, float blend) {
    // Float arithmetic lets a channel fall as well as rise: 200 to 100 at 0.25 gives 175.
    return static_cast<std::uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * blend);
}

}  // namespace

void Vertex::SetLerpExceptPosition(const Vertex& a, const Vertex& b, float blend) {
    blend = std::clamp(blend, 0.0f, 1.0f);
    // Each field is read from a and b no later than the statement that writes it, so this vertex
    // may itself be a or b.
    normal = Engine::Math::Normalize(a.normal + (b.normal - a.normal) * blend);
    tangent = Normalize4(a.tangent + (b.tangent - a.tangent) * blend);
    uv = a.uv + (b.uv - a.uv) * blend;
    color = {LerpByte(a.color.r, b.color.r, blend), LerpByte(a.color.g, b.color.g, blend),
             LerpByte(a.color.b, b.color.b, blend), LerpByte(a.color.a, b.color.a, blend)};
}

void Vertex::SetLerp(Vertex& dst, const Vertex& a, const Vertex& b, Parvo::VertexPosition* position, float blend) {
    dst.SetLerpExceptPosition(a, b, blend);
    dst.position = position;
}

bool Vertex::Equals(const Vertex& other) const {
    return position == other.position && ApproxEqualVector(normal, other.normal) && ApproxEqualVector(uv, other.uv) &&
           ApproxEqualVector(tangent, other.tangent) && color == other.color;
}

}  // namespace Parvo
