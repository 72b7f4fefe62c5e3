/*
 * Holds vertices in one of two modes and switches on whether `layout` is empty: separate typed
 * channels, or raw byte streams described by the layout. Setting a channel drops the streams, and
 * setting a layout clears the channels, so readers test `layout` to know which side is valid.
 * Sub-meshes are ranges of a single index buffer, and edits that resize it must shift the other
 * ranges. For the raw path the order is vertex layout, index buffer size, the data, sub-mesh
 * count, then the sub-mesh descriptors, whose checks read what came before. Setters raise the
 * version counters that tell readers the data changed.
 */
#include "engine/core/Mesh.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

namespace Engine {

namespace {

// SetIndices divides by this result, so it must stay nonzero. For LineStrip and Points the 1
// accepts any index count, while 7 indices as Triangles leave a remainder of 1 and are refused.
int IndicesPerPrimitive(MeshTopology topology) {
    switch (topology) {
        case MeshTopology::Triangles: return 3;
        case MeshTopology::Quads: return 4;
        case MeshTopology::Lines: return 2;
        case MeshTopology::LineStrip:
        case MeshTopology::Points: return 1;
    }
    return 1;
}

// Widens a 16-bit half float by moving its fields into 32-bit positions: the sign from bit 15 to
// bit 31, the exponent rebiased from 15 to 127, and the 10-bit mantissa shifted up 13 to fill the
// top of 23 bits. 0x3C00 has exponent 15, which becomes 127, giving 1.0.
float HalfToFloat(std::uint16_t h) {
    const std::uint32_t sign = (h & 0x8000u) << 16;
    std::uint32_t exponent = (h >> 10) & 0x1Fu;
    std::uint32_t mantissa = h & 0x3FFu;
    std::uint32_t bits = 0;
    if (exponent == 0) {
        if (mantissa == 0) {
            bits = sign;
        } else {  // subnormal: renormalise
            // Subnormals have no implicit leading 1, so the mantissa shifts left until one reaches
            // bit 10, and each shift costs one exponent step. 0x0001 needs ten shifts, taking the
            // exponent from 113 to 103, which is 2^-24. The leading bit is then masked off because
            // a normal float implies it.
            exponent = 127 - 15 + 1;
            while ((mantissa & 0x400u) == 0) {
                mantissa <<= 1;
                --exponent;
            }
            bits = sign | (exponent << 23) | ((mantissa & 0x3FFu) << 13);
        }
    } else if (exponent == 31) {
        // Infinity and NaN keep an all-ones exponent; rebiasing as below would turn them into
        // ordinary finite numbers. A zero mantissa stays infinity, a nonzero one stays NaN.
        bits = sign | 0x7F800000u | (mantissa << 13);
    } else {
        bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    }
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

template <class T>
T Load(const std::byte* p) {
    T value;
    // Copying bytes avoids reading through a misaligned or wrongly typed pointer, since `p` may
    // point anywhere within a raw stream. T must be trivially copyable.
    std::memcpy(&value, p, sizeof value);
    return value;
}

float DecodeComponent(const std::byte* p, VertexAttributeFormat format) {
    switch (format) {
        case VertexAttributeFormat::Float32: return Load<float>(p);
        case VertexAttributeFormat::Float16: return HalfToFloat(Load<std::uint16_t>(p));
        case VertexAttributeFormat::UNorm8: return Load<std::uint8_t>(p) / 255.0f;
        // Signed bytes reach -128, and -128 / 127 is about -1.008, so the clamp keeps the result
        // within [-1, 1]. Both -128 and -127 decode to -1.
        case VertexAttributeFormat::SNorm8: return std::max(Load<std::int8_t>(p) / 127.0f, -1.0f);
        case VertexAttributeFormat::UInt8: return Load<std::uint8_t>(p);
        case VertexAttributeFormat::SInt8: return Load<std::int8_t>(p);
        case VertexAttributeFormat::UInt16: return Load<std::uint16_t>(p);
        case VertexAttributeFormat::SInt16: return Load<std::int16_t>(p);
        // Integer formats are converted without scaling. A float holds whole numbers exactly only
        // up to 2^24, so larger 32-bit values may be rounded.
        case VertexAttributeFormat::UInt32: return static_cast<float>(Load<std::uint32_t>(p));
        case VertexAttributeFormat::SInt32: return static_cast<float>(Load<std::int32_t>(p));
    }
    return 0.0f;
}

}  // namespace

void Mesh::Clear() {
    IndicesChanged();
    vertices.clear();
    normals.clear();
    tangents.clear();
    colors.clear();
    // Empties each channel but keeps the outer vector at eight slots, because other methods index
    // `uvs` directly and rely on that size.
    for (auto& channel : uvs) channel.clear();
    layout.clear();
    streams.clear();
    explicitVertexCount = 0;
    indexBuffer.clear();
    indexFormat = Engine::IndexFormat::UInt32;
    subMeshes.clear();
    bounds = {};
}

const std::vector<Vector2>& Mesh::Uv(int channel) const { return uvs.at(channel); }

int Mesh::VertexCount() const {
    // An empty `layout` is the sign of channel mode. In stream mode `vertices` is empty, so the
    // count has to come from the stored number.
    return layout.empty() ? static_cast<int>(vertices.size()) : explicitVertexCount;
}

// An empty channel is accepted at any vertex count and means the mesh lacks that attribute. The
// setters call this after LeaveExplicitLayout; when that has just dropped the streams, `vertices`
// is empty, so SetVertices has to come before the other channels.
void Mesh::CheckChannelSize(std::size_t size, const char* channel) const {
    if (size != 0 && size != vertices.size()) {
        throw std::invalid_argument(fmt::format("Mesh \"{}\": {} has {} entries for {} vertices", name,
                                                channel, size, vertices.size()));
    }
}

void Mesh::LeaveExplicitLayout() {
    if (layout.empty()) return;
    layout.clear();
    streams.clear();
    explicitVertexCount = 0;
}

void Mesh::SetVertices(std::span<const Vector3> values) {
    ++version;
    LeaveExplicitLayout();
    vertices.assign(values.begin(), values.end());
    // Sub-mesh boxes depend on positions as well, so this call refreshes them together with the
    // whole-mesh box.
    RecalculateBounds();
}

void Mesh::SetNormals(std::span<const Vector3> values) {
    ++version;
    LeaveExplicitLayout();
    CheckChannelSize(values.size(), "normals");
    normals.assign(values.begin(), values.end());
}

void Mesh::SetTangents(std::span<const Vector4> values) {
    ++version;
    LeaveExplicitLayout();
    CheckChannelSize(values.size(), "tangents");
    tangents.assign(values.begin(), values.end());
}

void Mesh::SetColors32(std::span<const Color32> values) {
    ++version;
    LeaveExplicitLayout();
    CheckChannelSize(values.size(), "colors");
    colors.assign(values.begin(), values.end());
}

void Mesh::SetUVs(int channel, std::span<const Vector2> values) {
    ++version;
    LeaveExplicitLayout();
    CheckChannelSize(values.size(), "uvs");
    uvs.at(channel).assign(values.begin(), values.end());
}

void Mesh::SetSubMeshCount(int count) {
    IndicesChanged();
    if (count < 0) throw std::invalid_argument("Mesh: negative sub-mesh count");
    if (count < SubMeshCount()) {
        // The index buffer keeps only the ranges of the sub-meshes that stay.
        std::vector<std::uint32_t> kept;
        // Ranges are copied in sub-mesh order, whatever their order in the old buffer. With ranges
        // 6+3, 0+6 and 9+3 cut to two sub-meshes, the first now starts at 0, the second at 3, and
        // the buffer holds 9 indices.
        for (int i = 0; i < count; ++i) {
            SubMeshDescriptor& s = subMeshes[i];
            const int start = static_cast<int>(kept.size());
            kept.insert(kept.end(), indexBuffer.begin() + s.indexStart,
                        indexBuffer.begin() + s.indexStart + s.indexCount);
            s.indexStart = start;
        }
        indexBuffer = std::move(kept);
    }
    SubMeshDescriptor empty;
    // Added sub-meshes begin as empty ranges at the end of the buffer, so a later SetIndices has a
    // valid place to insert. When shrinking, resize ignores this value.
    empty.indexStart = static_cast<int>(indexBuffer.size());
    subMeshes.resize(count, empty);
}

std::vector<int> Mesh::GetIndices(int subMesh) const {
    const SubMeshDescriptor& s = subMeshes.at(subMesh);
    std::vector<int> result(s.indexCount);
    // The buffer stores indices without the base vertex, so it is added here: stored 0, 1, 2 with
    // base 4 come out as 4, 5, 6 and can address `vertices` directly.
    for (int i = 0; i < s.indexCount; ++i) result[i] = static_cast<int>(indexBuffer[s.indexStart + i]) + s.baseVertex;
    return result;
}

std::vector<int> Mesh::GetTriangles(int subMesh) const {
    // Another topology gives an empty list, whereas a sub-mesh number out of range throws from
    // at().
    if (subMeshes.at(subMesh).topology != MeshTopology::Triangles) return {};
    return GetIndices(subMesh);
}

void Mesh::SetIndices(std::span<const int> indices, MeshTopology topology, int subMesh, bool calculateBounds,
                      int baseVertex) {
    IndicesChanged();
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        throw std::out_of_range(fmt::format("Mesh \"{}\": sub-mesh {} outside the {} sub-meshes", name, subMesh,
                                            SubMeshCount()));
    }
    if (indices.size() % IndicesPerPrimitive(topology) != 0) {
        throw std::invalid_argument(fmt::format("Mesh \"{}\": {} indices do not form whole primitives", name,
                                                indices.size()));
    }
    // Every index is checked before the buffer is touched, so a throw leaves the old indices and
    // ranges in place. The test uses the index with its base vertex, but the bare index is what
    // gets stored.
    const int count = VertexCount();
    for (const int index : indices) {
        if (index + baseVertex < 0 || index + baseVertex >= count) {
            throw std::out_of_range(fmt::format("Mesh \"{}\": index {} outside the {} vertices", name,
                                                index + baseVertex, count));
        }
    }
    SubMeshDescriptor& s = subMeshes[subMesh];
    // Signed on purpose, because a shorter list must pull later ranges back: replacing 6 indices
    // with 9 gives +3, replacing 9 with 6 gives -3.
    const int delta = static_cast<int>(indices.size()) - s.indexCount;
    std::vector<std::uint32_t> replaced(indices.begin(), indices.end());
    indexBuffer.erase(indexBuffer.begin() + s.indexStart, indexBuffer.begin() + s.indexStart + s.indexCount);
    indexBuffer.insert(indexBuffer.begin() + s.indexStart, replaced.begin(), replaced.end());
    // Sub-meshes laid out after this one move with the change in length.
    for (int k = 0; k < SubMeshCount(); ++k) {
        SubMeshDescriptor& other = subMeshes[k];
        // Empty sub-meshes can share a start, so ties go by number. With three empty ones at 0,
        // giving sub-mesh 0 six indices moves the other two to 6; giving sub-mesh 1 three then
        // moves only sub-mesh 2, to 9.
        if (k != subMesh && (other.indexStart > s.indexStart || (other.indexStart == s.indexStart && k > subMesh))) {
            other.indexStart += delta;
        }
    }
    s.indexCount = static_cast<int>(indices.size());
    s.topology = topology;
    s.baseVertex = baseVertex;
    // The format only widens here and is never narrowed back. Storage is 32-bit in both formats,
    // so no index needs converting.
    if (count > 0xFFFF) indexFormat = Engine::IndexFormat::UInt32;
    // Also refreshes firstVertex and vertexCount; with calculateBounds false, all three keep their
    // earlier values.
    if (calculateBounds) UpdateSubMeshBounds(s);
}

// The span points either into `vertices` or into the caller's `decoded`, so that vector must
// outlive the span and stay unchanged while it is in use.
std::span<const Vector3> Mesh::PositionsForBounds(std::vector<Vector3>& decoded) const {
    if (layout.empty()) return vertices;
    decoded.clear();
    for (const Vector4& v : ReadAttribute(VertexAttribute::Position)) decoded.emplace_back(v);
    return decoded;
}

void Mesh::UpdateSubMeshBounds(SubMeshDescriptor& s) const {
    std::vector<Vector3> decoded;
    const std::span<const Vector3> positions = PositionsForBounds(decoded);
    if (s.indexCount == 0) {
        s.firstVertex = 0;
        s.vertexCount = 0;
        s.bounds = {};
        return;
    }
    // Starting from inverted extremes lets the first valid position replace both corners. If no
    // position is found, min stays above max, and the test at the end yields an empty box.
    Vector3 min(std::numeric_limits<float>::max());
    Vector3 max(-std::numeric_limits<float>::max());
    int first = std::numeric_limits<int>::max();
    int last = -1;
    for (int i = 0; i < s.indexCount; ++i) {
        const int v = static_cast<int>(indexBuffer[s.indexStart + i]) + s.baseVertex;
        first = std::min(first, v);
        last = std::max(last, v);
        // Indices may have been stored without validation, and a layout may have no position
        // attribute, so lookups are guarded. Such an index still counts towards the vertex span.
        if (v >= 0 && v < static_cast<int>(positions.size())) {
            min = glm::min(min, positions[v]);
            max = glm::max(max, positions[v]);
        }
    }
    s.firstVertex = first;
    // The span includes unreferenced vertices in between: indices 4, 7, 5 give firstVertex 4 and
    // vertexCount 4.
    s.vertexCount = last - first + 1;
    s.bounds = min.x <= max.x ? Bounds::FromMinMax(min, max) : Engine::Bounds{};
}

void Mesh::RecalculateBounds() {
    std::vector<Vector3> decoded;
    const std::span<const Vector3> positions = PositionsForBounds(decoded);
    if (positions.empty()) {
        bounds = {};
    } else {
        Vector3 min = positions[0], max = positions[0];
        // Covers every vertex, including those no sub-mesh references, so this box can be larger
        // than the sub-mesh boxes combined.
        for (const Vector3& p : positions) {
            min = glm::min(min, p);
            max = glm::max(max, p);
        }
        bounds = Bounds::FromMinMax(min, max);
    }
    for (auto& s : subMeshes) UpdateSubMeshBounds(s);
}

void Mesh::RecalculateNormals() {
    ++version;
    std::vector<Vector3> sum(vertices.size(), Vector3(0.0f));
    for (int k = 0; k < SubMeshCount(); ++k) {
        if (subMeshes[k].topology != MeshTopology::Triangles) continue;
        const std::vector<int> tri = GetIndices(k);
        // SetSubMesh does not require a multiple of three, so the `i + 2` bound skips an
        // incomplete last triangle.
        for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
            const Vector3 a = vertices[tri[i]], b = vertices[tri[i + 1]], c = vertices[tri[i + 2]];
            // Unnormalised: the cross product weights each triangle by its area.
            const Vector3 n = glm::cross(b - a, c - a);
            for (int j = 0; j < 3; ++j) sum[tri[i + j]] += n;
        }
    }
    for (auto& n : sum) n = Math::Normalize(n);
    normals = std::move(sum);
}

// Channel mode reports a fixed order, all in stream 0, and skips empty channels. Positions,
// normals and one UV channel give 12 + 12 + 8 = 32 bytes of stride.
std::vector<VertexAttributeDescriptor> Mesh::GetVertexAttributes() const {
    if (!layout.empty()) return layout;
    std::vector<VertexAttributeDescriptor> result;
    if (!vertices.empty()) result.push_back({VertexAttribute::Position, VertexAttributeFormat::Float32, 3, 0});
    if (!normals.empty()) result.push_back({VertexAttribute::Normal, VertexAttributeFormat::Float32, 3, 0});
    if (!tangents.empty()) result.push_back({VertexAttribute::Tangent, VertexAttributeFormat::Float32, 4, 0});
    if (!colors.empty()) result.push_back({VertexAttribute::Color, VertexAttributeFormat::UNorm8, 4, 0});
    for (int c = 0; c < 8; ++c) {
        if (!uvs[c].empty()) {
            // Relies on the eight TexCoord enumerators being consecutive.
            result.push_back({static_cast<VertexAttribute>(static_cast<int>(VertexAttribute::TexCoord0) + c),
                              VertexAttributeFormat::Float32, 2, 0});
        }
    }
    return result;
}

int Mesh::FormatSize(VertexAttributeFormat format) {
    switch (format) {
        case VertexAttributeFormat::Float32:
        case VertexAttributeFormat::UInt32:
        case VertexAttributeFormat::SInt32: return 4;
        case VertexAttributeFormat::Float16:
        case VertexAttributeFormat::UInt16:
        case VertexAttributeFormat::SInt16: return 2;
        default: return 1;
    }
}

// A stream that no attribute uses has stride 0.
int Mesh::GetVertexBufferStride(int stream) const {
    int stride = 0;
    for (const auto& a : GetVertexAttributes()) {
        if (a.stream == stream) stride += FormatSize(a.format) * a.dimension;
    }
    return stride;
}

void Mesh::SetVertexBufferParams(int vertexCount, std::span<const VertexAttributeDescriptor> attributes) {
    ++version;
    if (vertexCount < 0) throw std::invalid_argument("Mesh: negative vertex count");
    // All attributes are validated before anything is cleared, so a rejected layout leaves the
    // existing vertices in place.
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const auto& a = attributes[i];
        if (a.dimension < 1 || a.dimension > 4 || a.stream < 0 || a.stream > 3) {
            throw std::invalid_argument(fmt::format("Mesh \"{}\": vertex attribute {} has dimension {} in stream {}",
                                                    name, i, a.dimension, a.stream));
        }
        // Engines require 4-byte aligned attributes: small formats come in multiples of 4 bytes.
        if ((FormatSize(a.format) * a.dimension) % 4 != 0) {
            throw std::invalid_argument(fmt::format("Mesh \"{}\": vertex attribute {} is not a multiple of 4 bytes",
                                                    name, i));
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (attributes[j].attribute == a.attribute) {
                throw std::invalid_argument(fmt::format("Mesh \"{}\": vertex attribute {} given twice", name, i));
            }
        }
    }
    vertices.clear();
    normals.clear();
    tangents.clear();
    colors.clear();
    for (auto& channel : uvs) channel.clear();
    layout.assign(attributes.begin(), attributes.end());
    explicitVertexCount = vertexCount;
    streams.assign(4, {});
    // `layout` must already be assigned, since the stride is computed from it. All four streams
    // exist even when unused, those having zero bytes. Widening before the multiplication keeps
    // large sizes out of int arithmetic.
    for (int s = 0; s < 4; ++s) streams[s].assign(static_cast<std::size_t>(GetVertexBufferStride(s)) * vertexCount, std::byte{0});
}

void Mesh::SetVertexBufferData(std::span<const std::byte> data, int stream, int destVertexStart, unsigned flags) {
    ++version;
    if (layout.empty() || stream < 0 || stream >= static_cast<int>(streams.size())) {
        throw std::out_of_range(fmt::format("Mesh \"{}\": no vertex stream {}", name, stream));
    }
    const std::size_t stride = GetVertexBufferStride(stream);
    // The start counts vertices, not bytes: vertex 10 at stride 32 is byte 320. A negative start
    // wraps in this unsigned product, but the sign test comes first in the condition below and
    // rejects it.
    const std::size_t offset = stride * static_cast<std::size_t>(destVertexStart);
    if (destVertexStart < 0 || offset + data.size() > streams[stream].size()) {
        throw std::out_of_range(fmt::format("Mesh \"{}\": {} bytes at vertex {} do not fit stream {}", name,
                                            data.size(), destVertexStart, stream));
    }
    std::memcpy(streams[stream].data() + offset, data.data(), data.size());
    // A caller filling several streams can pass the flag until the last one, so that positions are
    // decoded once all the data is in place.
    if (!(flags & MeshUpdateDontRecalculateBounds)) RecalculateBounds();
}

void Mesh::SwapVertexBufferData(std::vector<std::byte>& data, int stream, unsigned flags) {
    ++version;
    if (layout.empty() || stream < 0 || stream >= static_cast<int>(streams.size()))
        throw std::out_of_range(fmt::format("Mesh \"{}\": no vertex stream {}", name, stream));
    // The size must match exactly, because ReadAttribute walks stride times vertex count bytes
    // without checking the stream's length.
    if (data.size() != streams[stream].size())
        throw std::out_of_range(fmt::format("Mesh \"{}\": {} bytes cannot replace the {} of stream {}", name, data.size(),
                                            streams[stream].size(), stream));
    streams[stream].swap(data);
    if (!(flags & MeshUpdateDontRecalculateBounds)) RecalculateBounds();
}

std::span<const std::byte> Mesh::VertexBufferData(int stream) const {
    // Channel mode has no streams, so it returns an empty span here, where the setters throw. The
    // span views the mesh's own storage and must not be kept across a layout change.
    if (stream < 0 || stream >= static_cast<int>(streams.size())) return {};
    return streams[stream];
}

std::vector<Vector4> Mesh::ReadAttribute(VertexAttribute attribute) const {
    std::vector<Vector4> result;
    if (layout.empty()) {
        auto widen = [&](const auto& channel, auto convert) {
            result.reserve(channel.size());
            for (const auto& v : channel) result.push_back(convert(v));
        };
        switch (attribute) {
            case VertexAttribute::Position: widen(vertices, [](const Vector3& v) { return Vector4(v, 0.0f); }); break;
            case VertexAttribute::Normal: widen(normals, [](const Vector3& v) { return Vector4(v, 0.0f); }); break;
            case VertexAttribute::Tangent: widen(tangents, [](const Vector4& v) { return v; }); break;
            case VertexAttribute::Color:
                widen(colors, [](const Color32& c) { return Vector4(c.r, c.g, c.b, c.a) / 255.0f; });
                break;
            default: {
                // Any attribute not handled above is a texture coordinate, and its distance from
                // TexCoord0 selects the channel.
                const int channel = static_cast<int>(attribute) - static_cast<int>(VertexAttribute::TexCoord0);
                widen(uvs[channel], [](const Vector2& v) { return Vector4(v, 0.0f, 0.0f); });
            }
        }
        return result;
    }
    int offset = 0;
    const VertexAttributeDescriptor* found = nullptr;
    for (const auto& a : layout) {
        if (a.attribute == attribute) {
            found = &a;
            break;
        }
    }
    if (!found) return result;
    // An attribute's offset is the total size of those listed before it in the same stream. With
    // Float32x3 position and normal in stream 0, the normal's offset is 12 and the stride 24, so
    // vertex 2's normal starts at byte 60.
    for (const auto& a : layout) {
        if (&a == found) break;
        if (a.stream == found->stream) offset += FormatSize(a.format) * a.dimension;
    }
    const int stride = GetVertexBufferStride(found->stream);
    const int size = FormatSize(found->format);
    const std::byte* base = streams[found->stream].data();
    // Components beyond the attribute's dimension stay 0, including the fourth.
    result.resize(explicitVertexCount, Vector4(0.0f));
    for (int v = 0; v < explicitVertexCount; ++v) {
        for (int c = 0; c < found->dimension; ++c) {
            result[v][c] = DecodeComponent(base + static_cast<std::size_t>(v) * stride + offset + c * size, found->format);
        }
    }
    return result;
}

void Mesh::SetIndexBufferParams(int indexCount, Engine::IndexFormat format) {
    IndicesChanged();
    if (indexCount < 0) throw std::invalid_argument("Mesh: negative index count");
    // Previous indices are discarded, not kept up to the new size; the buffer reads as zeros until
    // SetIndexBufferData fills it.
    indexBuffer.assign(indexCount, 0);
    indexFormat = format;
    for (auto& s : subMeshes) {
        // A range that no longer fits is reset to empty, and the sub-mesh keeps its number. With 6
        // indices, 3+3 stays and 3+6 is reset.
        if (s.indexStart + s.indexCount > indexCount) s = SubMeshDescriptor{};
    }
}

namespace {

template <class T>
void CopyIndices(std::vector<std::uint32_t>& buffer, std::span<const T> data, int destIndexStart,
                 const std::string& name) {
    if (destIndexStart < 0 || destIndexStart + data.size() > buffer.size()) {
        throw std::out_of_range(fmt::format("Mesh \"{}\": {} indices at {} do not fit the index buffer of {}", name,
                                            data.size(), destIndexStart, buffer.size()));
    }
    // Widens 16-bit input to the 32-bit storage. Indices are not compared with the vertex count
    // here; SetSubMesh does that for its own range.
    std::copy(data.begin(), data.end(), buffer.begin() + destIndexStart);
}

}  // namespace

void Mesh::SetIndexBufferData(std::span<const std::uint16_t> data, int destIndexStart) {
    IndicesChanged();
    CopyIndices(indexBuffer, data, destIndexStart, name);
}

void Mesh::SetIndexBufferData(std::span<const std::uint32_t> data, int destIndexStart) {
    IndicesChanged();
    if (indexFormat == Engine::IndexFormat::UInt16) {
        // Checked before copying, so an oversized index leaves the buffer as it was. The 16-bit
        // overload needs no such test.
        for (const std::uint32_t i : data) {
            if (i > 0xFFFF) throw std::out_of_range(fmt::format("Mesh \"{}\": index {} needs 32 bits", name, i));
        }
    }
    CopyIndices(indexBuffer, data, destIndexStart, name);
}

void Mesh::SetSubMesh(int index, const SubMeshDescriptor& descriptor, unsigned flags) {
    IndicesChanged();
    if (index < 0 || index >= SubMeshCount()) {
        throw std::out_of_range(fmt::format("Mesh \"{}\": sub-mesh {} outside the {} sub-meshes", name, index,
                                            SubMeshCount()));
    }
    // This range check runs whatever the flags say, since later code reads the buffer through the
    // range without checking again.
    if (descriptor.indexStart < 0 || descriptor.indexCount < 0 ||
        descriptor.indexStart + descriptor.indexCount > static_cast<int>(indexBuffer.size())) {
        throw std::out_of_range(fmt::format("Mesh \"{}\": sub-mesh {} range {}+{} outside the index buffer of {}",
                                            name, index, descriptor.indexStart, descriptor.indexCount,
                                            indexBuffer.size()));
    }
    if (!(flags & MeshUpdateDontValidateIndices)) {
        const int count = VertexCount();
        for (int i = 0; i < descriptor.indexCount; ++i) {
            // An unsigned 32-bit index plus a base vertex can exceed int, so the sum is made in 64
            // bits; a negative base may also bring it below zero.
            const long long v = static_cast<long long>(indexBuffer[descriptor.indexStart + i]) + descriptor.baseVertex;
            if (v < 0 || v >= count) {
                throw std::out_of_range(fmt::format("Mesh \"{}\": sub-mesh {} index {} outside the {} vertices", name,
                                                    index, v, count));
            }
        }
    }
    SubMeshDescriptor& s = subMeshes[index];
    s = descriptor;
    // Overwrites the caller's bounds, firstVertex and vertexCount with computed ones. With the
    // flag set, the descriptor's own values stand.
    if (!(flags & MeshUpdateDontRecalculateBounds)) UpdateSubMeshBounds(s);
}

}  // namespace Engine
