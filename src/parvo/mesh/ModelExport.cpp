// Export to arrays and engine meshes, whole-model edits and the text dumps.

#include <algorithm>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "parvo/mesh/Model.h"

namespace Parvo {

namespace {

// Whether the corner at e's begin lies on the line through its two neighbours within a few float
// steps of their coordinates: a triangle with it and them has no area a float can show.
bool IsStraightCorner(const HalfEdge* e) {
    const Engine::Vector3& p = e->Prev()->BeginPosition();
    const Engine::Vector3& c = e->BeginPosition();
    const Engine::Vector3& r = e->EndPosition();
    const Engine::Vector3 chord = r - p;
    const Engine::Vector3 offset = glm::cross(chord, c - p);
    const Engine::Vector3 m = glm::max(glm::max(glm::abs(p), glm::abs(c)), glm::abs(r));
    const float steps = 4.0f * std::numeric_limits<float>::epsilon() * std::max({m.x, m.y, m.z});
    // |offset| / |chord| is the corner's height over the chord.
    return glm::dot(offset, offset) <= steps * steps * glm::dot(chord, chord);
}

// Whether the triangle a, b, c is flatter than a few float steps of its coordinates: its height
// over its longest side.
bool IsFlat(const Engine::Vector3& a, const Engine::Vector3& b, const Engine::Vector3& c) {
    const Engine::Vector3 ab = b - a;
    const Engine::Vector3 bc = c - b;
    const Engine::Vector3 ca = a - c;
    const Engine::Vector3 doubleArea = glm::cross(ab, -ca);
    const float longest = std::max({glm::dot(ab, ab), glm::dot(bc, bc), glm::dot(ca, ca)});
    const Engine::Vector3 m = glm::max(glm::max(glm::abs(a), glm::abs(b)), glm::abs(c));
    const float steps = 4.0f * std::numeric_limits<float>::epsilon() * std::max({m.x, m.y, m.z});
    return glm::dot(doubleArea, doubleArea) <= steps * steps * longest;
}

// Whether the fan from corners[pivot] over the others has a triangle without area.
bool FanHasFlatTriangle(const std::vector<const HalfEdge*>& corners, std::size_t pivot) {
    const std::size_t n = corners.size();
    const Engine::Vector3& apex = corners[pivot]->BeginPosition();
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (IsFlat(apex, corners[(pivot + i) % n]->BeginPosition(), corners[(pivot + i + 1) % n]->BeginPosition())) {
            return true;
        }
    }
    return false;
}

// The corners a face is fanned over and the one to fan from. A corner on the line through its
// neighbours is left out: the fan's triangles next to it would have no area, and it lies on a
// side between two other corners, so the triangles still cover the face. The fan goes from the
// first corner unless one of its triangles has no area (its apex ends a nearly straight run of
// sides); then from the first corner whose fan has area everywhere.
std::size_t ChooseFan(const Face& face, std::vector<const HalfEdge*>& corners) {
    corners.clear();
    const HalfEdge* e = face.FirstEdge();
    for (int i = 0; i < face.EdgeCount(); ++i, e = e->Next()) {
        if (!IsStraightCorner(e)) corners.push_back(e);
    }
    if (corners.size() < 3 || !FanHasFlatTriangle(corners, 0)) return 0;
    for (std::size_t pivot = 1; pivot < corners.size(); ++pivot) {
        if (!FanHasFlatTriangle(corners, pivot)) return pivot;
    }
    return 0;
}

}  // namespace

void Model::ToArrays(std::vector<Vector3>& verticesOut, std::vector<Vector3>* normalsOut,
                     std::vector<Vector4>* tangentsOut, std::vector<Vector2>* uvsOut, std::vector<Color32>* colorsOut,
                     std::vector<PrimitiveList>& primitiveListsOut) const {
    const std::size_t n = vertices.size();
    verticesOut.resize(n);
    if (normalsOut) normalsOut->resize(n);
    if (tangentsOut) tangentsOut->resize(n);
    if (uvsOut) uvsOut->resize(n);
    if (colorsOut) colorsOut->resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vertex& v = *vertices[i];
        verticesOut[i] = v.Position();
        if (normalsOut) (*normalsOut)[i] = v.Normal();
        if (tangentsOut) (*tangentsOut)[i] = v.Tangent();
        if (uvsOut) (*uvsOut)[i] = v.Uv();
        if (colorsOut) (*colorsOut)[i] = v.Color();
    }

    // Every vertex's index is its place in `vertices`, which the model keeps on the vertex.
    primitiveListsOut.clear();
    std::vector<const HalfEdge*> corners;
    for (const Face* face : faces) {
        const int list = face->PrimitiveListIndex();
        if (list < 0) continue;
        while (static_cast<int>(primitiveListsOut.size()) <= list) primitiveListsOut.emplace_back(PrimitiveType::Triangles);
        std::vector<int>& out = primitiveListsOut[list].MutableIndices();
        const std::size_t pivot = ChooseFan(*face, corners);
        const std::size_t count = corners.size();
        const auto index = [&](std::size_t i) { return static_cast<int>(corners[(pivot + i) % count]->Begin()->Index()); };
        for (std::size_t i = 2; i < count; ++i) out.insert(out.end(), {index(0), index(i - 1), index(i)});
    }
}

void Model::FillMesh(Engine::Mesh& dst, bool withUv, bool withTangents) const {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    std::vector<Vector2> uvs;
    std::vector<PrimitiveList> lists;
    ToArrays(positions, &normals, withTangents ? &tangents : nullptr, withUv ? &uvs : nullptr, nullptr, lists);
    dst.Clear();
    dst.SetVertices(positions);
    dst.SetNormals(normals);
    if (withTangents) dst.SetTangents(tangents);
    if (withUv) dst.SetUVs(0, uvs);
    FillMeshIndices(dst, lists);
}

void Model::FillMeshPN(Engine::Mesh& dst) const { FillMesh(dst, false, false); }
void Model::FillMeshPNT(Engine::Mesh& dst) const { FillMesh(dst, true, false); }
void Model::FillMeshPNTT(Engine::Mesh& dst) const { FillMesh(dst, true, true); }

void Model::FillMeshIndices(Engine::Mesh& dst, std::span<const PrimitiveList> primitiveLists) {
    dst.SetSubMeshCount(static_cast<int>(primitiveLists.size()));
    // Every list goes out as triangles, whatever its declared type: the export only writes triangles.
    for (std::size_t k = 0; k < primitiveLists.size(); ++k) dst.SetTriangles(primitiveLists[k].Indices(), static_cast<int>(k));
}

void Model::SharpenEdges() {
    // Which face took each vertex first. A vertex met again from another face is copied even when
    // the neighbour across the edge does not share it, so no two faces keep one corner vertex.
    std::vector<const Face*> claimedBy(vertices.size(), nullptr);
    for (Face* face : faces) {
        HalfEdge* e = face->FirstEdge();
        for (int i = 0; i < face->EdgeCount(); ++i, e = e->Next()) {
            Vertex* begin = e->Begin();
            const std::uint32_t index = begin->Index();
            const bool sharedAcross = e->Pair() && e->Pair()->End() == begin;
            const bool takenElsewhere = index < claimedBy.size() && claimedBy[index] && claimedBy[index] != face;
            if (sharedAcross || takenElsewhere) {
                Vertex* copy = NewVertex(*begin);
                copy->SetFirstEdge(e);
                e->SetBegin(copy);
                begin = copy;
                claimedBy.push_back(face);
            } else if (index < claimedBy.size()) {
                claimedBy[index] = face;
            }
            begin->SetNormal(face->Normal());
        }
    }
}

void Model::Purtuabate(float width) {
    std::vector<Vector3> old;
    old.reserve(vertexPositions.Size());
    for (const auto& entry : vertexPositions) {
        old.push_back(entry.value->Value());
        const float x = Engine::Random::Range(-width, width);
        const float y = Engine::Random::Range(-width, width);
        const float z = Engine::Random::Range(-width, width);
        entry.value->Add(Vector3(x, y, z));
    }
    PositionMap rebuilt;
    rebuilt.Reserve(old.size());
    for (const auto& entry : vertexPositions) {
        if (!rebuilt.TryEmplace(entry.value->Value(), entry.value).second) {
            const std::string where = FormatVector(entry.value->Value(), 8);
            std::size_t i = 0;
            for (const auto& restore : vertexPositions) restore.value->Add(old[i++] - restore.value->Value());
            throw ModelError(fmt::format("Model \"{}\": Purtuabate moved two positions onto {}", name, where));
        }
    }
    vertexPositions = std::move(rebuilt);
}

std::string Model::DumpOpenEdges(bool fullCheck) const {
    std::string sb = "[OpenEdges]\n";
    if (fullCheck) {
        for (const Face* face : faces) {
            const HalfEdge* e = face->FirstEdge();
            for (int i = 0; i < face->EdgeCount(); ++i, e = e->Next()) {
                if (!e->Pair()) sb += fmt::format("\t{}\n", e->ToString());
            }
        }
    } else {
        for (const HalfEdge* e : OpenEdges()) sb += fmt::format("\t{}\n", e->ToString());
    }
    return sb;
}

std::string Model::Dump() const {
    const bool closed = IsClosed(true);
    std::string sb = fmt::format("MODEL {} closed={}", name, FormatBool(closed));
    sb += "\n";
    if (!closed) {
        sb += "\n";
        sb += DumpOpenEdges(true);
    }
    for (const Face* face : faces) face->Dump(sb);
    sb += "[Position]\n";
    for (const auto& entry : vertexPositions) {
        sb += fmt::format("\t{} ID:{:X}\n", FormatVector(entry.value->Value(), 3),
                          static_cast<std::uint32_t>(PositionHashCode(entry.value->Value())));
    }
    sb += "[Vertices]\n";
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = *vertices[i];
        sb += fmt::format("\t{}\tP:{}\tN:{}\tUv:{}\tID:{:X}\tPID:{:X}\n", i, FormatVector(v.Position(), 3),
                          FormatVector(v.Normal(), 3), FormatVector(v.Uv(), 3), reinterpret_cast<std::uintptr_t>(&v),
                          reinterpret_cast<std::uintptr_t>(v.VertexPosition()));
    }
    return sb;
}

}  // namespace Parvo
