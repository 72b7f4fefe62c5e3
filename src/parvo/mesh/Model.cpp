#include "parvo/mesh/Model.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "parvo/mesh/CornerNormal.h"
#include "parvo/mesh/OpenEdgeLists.h"

namespace Parvo {

namespace {

// Serial 0 means "no model"; every model (and every clear of one) takes a fresh serial.
std::uint32_t NextSerial() {
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t s = ++counter;
    if (s == 0) s = ++counter;
    return s;
}

[[noreturn]] void ThrowIndexOutside(const std::string& modelName, int index, std::size_t vertexCount) {
    throw ModelError(fmt::format("Model \"{}\": index {} is outside the {} vertices", modelName, index, vertexCount));
}

// What a build from arrays knows of input vertex i: its shared position's value and number.
struct CornerPosition {
    Engine::Vector3 value;
    std::uint32_t id;
};

// A build's working arrays, kept per thread so that building a model allocates none of them;
// what a very large model needed goes back to the system after its build.
struct BuildScratch {
    static constexpr std::size_t kMaxKeptBytes = std::size_t{4} << 20;

    std::vector<CornerPosition> corners;
    OpenEdgeLists waiting;

    void TrimAfterBuild() {
        if (corners.capacity() * sizeof(CornerPosition) + waiting.CapacityBytes() <= kMaxKeptBytes) return;
        corners = {};
        waiting.Release();
    }
};

BuildScratch& ThreadBuildScratch() {
    thread_local BuildScratch scratch;
    return scratch;
}

// What a build notes on the way, so that the model's validity needs no walk over the result:
// a build from arrays links every ring and every pair both ways, so only these can fail it.
struct BuildChecks {
    std::size_t unusedVertices = 0;  // vertices no face has used yet
    bool shortFace = false;          // a face of two corners or fewer
    bool pairOnOneFace = false;      // a half-edge paired with one of its own face
    bool sameDirectionPair = false;  // a pair running the same way (valid only between near points)
    bool finitePositions = true;     // otherwise even an exact pair fails the approximate comparison
};

// One face through the input vertices `corners[0 ... count - 1]` (already checked), pairing each
// half-edge as it is added. The same steps as Model::AddPolygon, reading the corner positions from
// the build's arrays and pairing through its lists instead of the open-edge map.
void BuildFace(Model& model, const std::vector<Vertex*>& vertices, const int* corners, int count,
               int primitiveListIndex, BuildScratch& scratch, BuildChecks& checks) {
    const CornerPosition* at = scratch.corners.data();
    const Engine::Vector3 normal =
        CornerNormal(at[corners[count - 1]].value, at[corners[0]].value, at[corners[count > 1 ? 1 : 0]].value);
    Face* face = model.CreateEmptyFace(primitiveListIndex, normal);
    checks.shortFace |= count <= 2;
    std::uint32_t from = at[corners[0]].id;
    for (int k = 0; k < count; ++k) {
        Vertex* v = vertices[corners[k]];
        checks.unusedVertices -= v->FirstEdge() == nullptr ? 1 : 0;
        HalfEdge* e = face->AddEdge(v);
        const std::uint32_t to = at[corners[k + 1 == count ? 0 : k + 1]].id;
        bool sameDirection = false;
        if (HalfEdge* h = scratch.waiting.TakeOrWait(e, from, to, sameDirection)) {
            HalfEdge::ConnectFace(e, h);
            checks.pairOnOneFace |= h->Face() == face;
            checks.sameDirectionPair |= sameDirection;
        }
        from = to;
    }
}

}  // namespace

Model::Model(std::string name) : name(std::move(name)) { InitializeContainers(); }

Model::Model(std::string name, const Engine::Mesh& mesh, float mergeNormalDistanceThreshold) : name(std::move(name)) {
    std::vector<PrimitiveList> lists;
    lists.reserve(mesh.SubMeshCount());
    for (int k = 0; k < mesh.SubMeshCount(); ++k) lists.emplace_back(PrimitiveType::Triangles, mesh.GetTriangles(k));
    Initialize(mesh.Vertices(), mesh.Normals(), mesh.Tangents(), mesh.Uv(0), mesh.Colors32(), lists,
               mergeNormalDistanceThreshold);
}

Model::Model(std::string name, std::span<const Vector3> vertices, std::span<const Vector3> normals,
             std::span<const Vector4> tangents, std::span<const Vector2> uvs, std::span<const Color32> colors,
             std::span<const PrimitiveList> primitiveLists, float mergeNormalDistanceThreshold)
    : name(std::move(name)) {
    Initialize(vertices, normals, tangents, uvs, colors, primitiveLists, mergeNormalDistanceThreshold);
}

Model::Model(Model&&) noexcept = default;
Model& Model::operator=(Model&&) noexcept = default;
Model::~Model() = default;

void Model::InitializeContainers() {
    serial = NextSerial();
    storage = std::make_unique<Storage>();
    vertices.clear();
    openEdges.Clear();
    openEdgeCount = 0;
    strayEdges.clear();
    faces.clear();
    vertexPositions.Clear();
    vertexDic.Clear(serial);
}

void Model::Clear() {
    InitializeContainers();
    valid = false;
}

void Model::CheckVertexIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(vertices.size())) ThrowIndexOutside(name, index, vertices.size());
}

void Model::Initialize(std::span<const Vector3> inVertices, std::span<const Vector3> normals,
                       std::span<const Vector4> tangents, std::span<const Vector2> uvs, std::span<const Color32> colors,
                       std::span<const PrimitiveList> primitiveLists, float mergeNormalDistanceThreshold) {
    const std::size_t n = inVertices.size();
    if (!normals.empty() && normals.size() < n) {
        throw ModelError(fmt::format("Model \"{}\": {} normals for {} vertices", name, normals.size(), n));
    }
    const bool hasNormals = !normals.empty();
    const bool hasTangents = tangents.size() >= n;
    const bool hasUvs = uvs.size() >= n;
    const bool hasColors = colors.size() >= n;

    InitializeContainers();

    // Size the pools and maps for the whole input, so building allocates a few blocks only.
    std::size_t faceCount = 0;
    std::size_t cornerCount = 0;
    for (const auto& list : primitiveLists) {
        const auto& idx = list.Indices();
        switch (list.Type()) {
            case PrimitiveType::Triangles: faceCount += idx.size() / 3; cornerCount += idx.size(); break;
            case PrimitiveType::Quads: faceCount += idx.size() / 4; cornerCount += idx.size(); break;
            case PrimitiveType::Polygons:
                for (std::size_t j = 0; j < idx.size() && idx[j] > 0; j += idx[j] + 1) {
                    ++faceCount;
                    cornerCount += idx[j];
                }
                break;
        }
    }
    storage->vertices.Reserve(n);
    storage->positions.Reserve(n);
    storage->faces.Reserve(faceCount);
    storage->edges.Reserve(cornerCount);
    vertices.reserve(n);
    faces.reserve(faceCount);
    vertexPositions.Reserve(n);
    openEdges.Reserve(64);

    BuildScratch& scratch = ThreadBuildScratch();
    scratch.corners.resize(n);
    BuildChecks checks;
    checks.unusedVertices = n;
    for (std::size_t i = 0; i < n; ++i) {
        Vertex* v = storage->vertices.New();
        if (hasNormals) v->SetNormal(normals[i]);
        if (hasTangents) v->SetTangent(tangents[i]);
        if (hasUvs) v->SetUv(uvs[i]);
        if (hasColors) v->SetColor(colors[i]);
        const VertexPosition* position = GetOrCreateVertexPositionCopy(inVertices[i], v);
        AppendVertex(v);
        const Vector3& p = position->Value();
        checks.finitePositions &= std::isfinite(p.x) & std::isfinite(p.y) & std::isfinite(p.z);
        scratch.corners[i] = {p, position->Index()};
    }
    scratch.waiting.Reset(vertexPositions.Size(), cornerCount);

    // A triangle or quad list has its indices checked before any of its faces is built, not face by
    // face: the model is dropped either way, and building writes no log line before its end.
    const auto checkCorners = [&](const int* corners, int count) {
        for (int m = 0; m < count; ++m) CheckVertexIndex(corners[m]);
    };
    for (std::size_t k = 0; k < primitiveLists.size(); ++k) {
        const PrimitiveList& list = primitiveLists[k];
        const int* idx = list.Indices().data();
        const int listIndex = static_cast<int>(k);
        const int count = static_cast<int>(list.Indices().size());
        switch (list.Type()) {
            case PrimitiveType::Triangles:
                if (count % 3 != 0) {
                    throw ModelError(fmt::format("Model \"{}\": triangle list {} has {} indices, not a multiple of 3",
                                                 name, k, count));
                }
                checkCorners(idx, count);
                for (int j = 0; j < count; j += 3) BuildFace(*this, vertices, idx + j, 3, listIndex, scratch, checks);
                break;
            case PrimitiveType::Quads:
                if (count % 4 != 0) {
                    throw ModelError(fmt::format("Model \"{}\": quad list {} has {} indices, not a multiple of 4",
                                                 name, k, count));
                }
                checkCorners(idx, count);
                for (int j = 0; j < count; j += 4) BuildFace(*this, vertices, idx + j, 4, listIndex, scratch, checks);
                break;
            case PrimitiveType::Polygons:
                for (int j = 0; j < count;) {
                    const int m = idx[j];
                    if (m < 1 || j + 1 + m > count) {
                        throw ModelError(fmt::format(
                            "Model \"{}\": polygon list {} has a polygon of {} corners at offset {} past its {} indices",
                            name, k, m, j, count));
                    }
                    checkCorners(idx + j + 1, m);
                    BuildFace(*this, vertices, idx + j + 1, m, listIndex, scratch, checks);
                    j += m + 1;
                }
                break;
        }
    }

    if (scratch.waiting.WaitingCount() > 0) RegisterWaitingEdges();
    scratch.TrimAfterBuild();
    if (openEdgeCount > 0) ReportEdgesOfThreeFaces();
    if (mergeNormalDistanceThreshold >= 0.0f) {
        MergePolygons(mergeNormalDistanceThreshold);
        valid = Validate(nullptr);
    } else if (checks.unusedVertices > 0 || checks.shortFace || checks.pairOnOneFace) {
        valid = false;  // each of these fails Validate whatever else holds
    } else {
        // Pairs running opposite ways join the very same two positions, which compare equal to
        // themselves when finite. A same-direction pair or a position that is not finite gets the
        // full check.
        valid = checks.sameDirectionPair || !checks.finitePositions ? Validate(nullptr) : true;
    }
}

void Model::RegisterWaitingEdges() {
    // The map appends each half-edge that waits and fills the gap of each one taken with its last
    // entry; replaying that over the half-edges in creation order gives its very order. The later
    // half-edge of a pair is the one that took the other.
    std::vector<HalfEdge*> order;
    std::vector<std::uint32_t> slotOf(storage->edges.Count());
    for (Face* face : faces) {
        HalfEdge* e = face->FirstEdge();
        for (int i = 0; i < face->EdgeCount(); ++i, e = e->Next()) {
            const HalfEdge* p = e->Pair();
            if (p && p->Index() < e->Index()) {
                const std::uint32_t slot = slotOf[p->Index()];
                order[slot] = order.back();
                slotOf[order[slot]->Index()] = slot;
                order.pop_back();
            } else {
                slotOf[e->Index()] = static_cast<std::uint32_t>(order.size());
                order.push_back(e);
            }
        }
    }
    for (HalfEdge* e : order) openEdges.TryEmplace(EdgeKey(e), e);
    openEdgeCount = order.size();
}

void Model::ReportEdgesOfThreeFaces() {
    // One paired half-edge per edge key. Only a build that left edges open pays for this.
    OpenEdgeMap paired;
    for (const Face* face : faces) {
        HalfEdge* e = face->FirstEdge();
        for (int i = 0; i < face->EdgeCount(); ++i, e = e->Next()) {
            if (e->Pair()) paired.TryEmplace(EdgeKey(e), e);
        }
    }
    for (HalfEdge* e : OpenEdges()) {
        HalfEdge* const* h = paired.Find(EdgeKey(e));
        if (!h) continue;
        Engine::Log::Info((*h)->DumpPolygon());
        Engine::Log::Info((*h)->Pair()->DumpPolygon());
        Engine::Log::Info(e->DumpPolygon());
        openEdges.Erase(EdgeKey(e));
        --openEdgeCount;
        strayEdges.push_back(e);
    }
}

Face* Model::CreateEmptyFace(int primitiveListIndex) { return CreateEmptyFace(primitiveListIndex, Vector3(0.0f)); }

void Model::CloseFace(Face* face) {
    HalfEdge* e = face->FirstEdge();
    for (int i = 0, n = face->EdgeCount(); i < n; ++i, e = e->Next()) ConnectEdges(e);
}

void Model::ConnectEdges(HalfEdge* e) {
    const PositionIdPair key = EdgeKey(e);
    const auto [h, found] = openEdges.TakeOrInsert(key, e);
    if (!found) {
        ++openEdgeCount;
        return;
    }
    if (!h->Pair()) {
        HalfEdge::ConnectFace(e, h);
        --openEdgeCount;
        return;
    }
    // h was paired by other means and stays registered.
    openEdges.TryEmplace(key, h);
    // A third face on one edge: report the three rings and leave this half-edge open.
    strayEdges.push_back(e);
    Engine::Log::Info(h->DumpPolygon());
    Engine::Log::Info(h->Pair()->DumpPolygon());
    Engine::Log::Info(e->DumpPolygon());
}

Face* Model::AddTriangle(int vertexIndex0, int vertexIndex1, int vertexIndex2, int primitiveListIndex) {
    CheckVertexIndex(vertexIndex0);
    CheckVertexIndex(vertexIndex1);
    CheckVertexIndex(vertexIndex2);
    Face* face = CreateEmptyFace(primitiveListIndex);
    face->AddEdge(vertices[vertexIndex0]);
    face->AddEdge(vertices[vertexIndex1]);
    face->AddEdge(vertices[vertexIndex2]);
    face->CalcNormal();
    CloseFace(face);
    return face;
}

Face* Model::AddPolygon(int vertexCount, std::span<const int> indices, int indexOffset, int primitiveListIndex) {
    if (indexOffset < 0 || indexOffset + vertexCount > static_cast<int>(indices.size())) {
        throw ModelError(fmt::format("Model \"{}\": polygon of {} corners at offset {} runs past {} indices", name,
                                     vertexCount, indexOffset, indices.size()));
    }
    for (int m = 0; m < vertexCount; ++m) CheckVertexIndex(indices[indexOffset + m]);
    Face* face = CreateEmptyFace(primitiveListIndex);
    for (int m = 0; m < vertexCount; ++m) face->AddEdge(vertices[indices[indexOffset + m]]);
    face->CalcNormal();
    CloseFace(face);
    return face;
}

void Model::MergePolygons(float normalDistanceThreshold) {
    const std::size_t before = faces.size();
    const float sq = normalDistanceThreshold * normalDistanceThreshold;
    std::vector<Vector3> tmpPositions;
    for (Face* face : faces) {
        if (face->EdgeCount() == 0) continue;
        HalfEdge* e = face->FirstEdge();
        // The face grows as it absorbs neighbours, so its count is read again after every step.
        // A merged edge leaves the ring but still points at its old successor, which stays in it.
        for (int i = 0; i < face->EdgeCount(); ++i, e = e->Next()) {
            if (e->Pair() && e->Pair()->Face() != face) face->TryMerge(e->Pair()->Face(), e, sq, tmpPositions);
        }
    }
    std::erase_if(faces, [](const Face* f) { return f->EdgeCount() == 0; });
    Engine::Log::Info(fmt::format("MergePolygons: {} -> {}", before, faces.size()));
}

bool Model::CheckFace(const Face& face, float areaThreshold, bool warnAsError) const {
    if (!face.Validate() || !face.IsConvex() || face.IsDegenerated()) return false;
    return !warnAsError || face.GetMinimumTriangleArea() >= areaThreshold;
}

bool Model::Validate(std::string* sb) const {
    bool ok = true;
    for (const auto& entry : vertexPositions) {
        if (!entry.value->Validate()) {
            ok = false;
            if (sb) *sb += fmt::format("vertexPositions {} is invalid.\n", FormatVector(entry.value->Value(), 3));
        }
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (!vertices[i]->Validate()) {
            ok = false;
            if (sb) *sb += fmt::format("vertices[{}] is invalid.\n", i);
        }
    }
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (!faces[i]->Validate()) {
            ok = false;
            if (sb) *sb += fmt::format("faces[{}] is invalid.\n", i);
        }
    }
    return ok;
}

std::vector<HalfEdge*> Model::OpenEdges() const {
    std::vector<HalfEdge*> result;
    result.reserve(openEdgeCount);
    for (const auto& entry : openEdges) {
        if (!entry.value->Pair()) result.push_back(entry.value);
    }
    return result;
}

std::vector<VertexPosition*> Model::VertexPositions() const {
    std::vector<VertexPosition*> result;
    result.reserve(vertexPositions.Size());
    for (const auto& entry : vertexPositions) result.push_back(entry.value);
    return result;
}

bool Model::IsClosed(bool fullCheck) const {
    if (!fullCheck) return openEdgeCount == 0;
    for (const Face* face : faces) {
        const HalfEdge* e = face->FirstEdge();
        for (int i = 0; i < face->EdgeCount(); ++i, e = e->Next()) {
            if (!e->Pair()) return false;
        }
    }
    return true;
}

float Model::CalcSurfaceArea() const {
    float sum = 0.0f;
    for (const Face* face : faces) sum += face->CalcSurfaceArea();
    return sum;
}

Engine::Bounds Model::CalcBounds() const {
    if (vertexPositions.Empty()) return {};
    Vector3 min(std::numeric_limits<float>::max());
    Vector3 max(-std::numeric_limits<float>::max());
    for (const auto& entry : vertexPositions) {
        min = glm::min(min, entry.key);
        max = glm::max(max, entry.key);
    }
    return Engine::Bounds::FromMinMax(min, max);
}

float Model::CalcMaxDistanceFrom(const Vector3& p) const {
    float best = 0.0f;
    for (const auto& entry : vertexPositions) best = std::max(best, Engine::Math::SqrMagnitude(entry.value->Value() - p));
    return std::sqrt(best);
}

bool Model::IsAllFaceConvex() const {
    for (const Face* face : faces) {
        if (!face->IsConvex()) return false;
    }
    return true;
}

}  // namespace Parvo
