#pragma once
// The editable polygon mesh: a half-edge structure whose corners (vertices) carry full attributes
// and whose positions are shared objects, so corners at one point with different attributes still
// belong to one point of the surface. Built from arrays or an engine mesh, cut by planes, exported
// back to arrays and engine meshes.
//
// Elements live in per-model pools and link by pointer; a model is movable (the elements stay put)
// and not copyable. Not safe for concurrent use, not even by readers only: the first lookup of a
// position by value after a cut builds the position map's index.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Color32.h"
#include "engine/core/Math.h"
#include "engine/core/Mesh.h"
#include "parvo/mesh/Face.h"
#include "parvo/mesh/FlatMap.h"
#include "parvo/mesh/HalfEdge.h"
#include "parvo/mesh/KeyTypes.h"
#include "parvo/mesh/ModelError.h"
#include "parvo/mesh/ObjectPool.h"
#include "parvo/mesh/Plane.h"
#include "parvo/mesh/Vertex.h"
#include "parvo/mesh/VertexCopyMap.h"
#include "parvo/mesh/VertexPosition.h"

namespace Parvo {

class CapRing;
class CutData;
class CutEdgeSet;

class Model {
public:
    using Vector2 = Engine::Vector2;
    using Vector3 = Engine::Vector3;
    using Vector4 = Engine::Vector4;
    using Color32 = Engine::Color32;

    // One index list: 3 indices per triangle, 4 per quadrilateral, or per polygon its count n and
    // then n indices.
    class PrimitiveList {
    public:
        explicit PrimitiveList(PrimitiveType type = PrimitiveType::Triangles) : type(type) {}
        PrimitiveList(PrimitiveType type, std::vector<int> indices) : type(type), indices(std::move(indices)) {}
        PrimitiveType Type() const { return type; }
        const std::vector<int>& Indices() const { return indices; }
        std::vector<int>& MutableIndices() { return indices; }
        void SetIndices(std::vector<int> value) { indices = std::move(value); }

    private:
        PrimitiveType type;
        std::vector<int> indices;
    };

    using PositionMap = FlatMap<Vector3, VertexPosition*, PositionHash, PositionEqual>;
    using OpenEdgeMap = FlatMap<PositionIdPair, HalfEdge*, PositionIdPair::Hash, std::equal_to<PositionIdPair>>;

    explicit Model(std::string name = "");
    // Builds from an engine mesh: one triangle list per sub-mesh. A threshold of 0 or more merges
    // coplanar neighbours whose normals differ by less than it.
    Model(std::string name, const Engine::Mesh& mesh, float mergeNormalDistanceThreshold);
    // Builds from arrays; normals, tangents, uvs and colors may be empty. Optional lists shorter
    // than `vertices` count as absent, except normals, which must cover every vertex. Throws
    // ModelError naming the problem for an index outside the vertices, a short normals list or an
    // index list that does not fit its type.
    Model(std::string name, std::span<const Vector3> vertices, std::span<const Vector3> normals,
          std::span<const Vector4> tangents, std::span<const Vector2> uvs, std::span<const Color32> colors,
          std::span<const PrimitiveList> primitiveLists, float mergeNormalDistanceThreshold);

    Model(Model&&) noexcept;
    Model& operator=(Model&&) noexcept;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    ~Model();

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    int FaceCount() const { return static_cast<int>(faces.size()); }
    bool Valid() const { return valid; }
    const std::vector<Face*>& Faces() const { return faces; }
    const std::vector<Vertex*>& Vertices() const { return vertices; }
    const PositionMap& VertexPositionMap() const { return vertexPositions; }
    // The half-edges waiting in the open-edge map.
    std::vector<HalfEdge*> OpenEdges() const;
    // The shared positions in map order.
    std::vector<VertexPosition*> VertexPositions() const;
    // Half-edges created in this model (including any that left their rings).
    std::size_t HalfEdgeCount() const { return storage->edges.Count(); }
    // Identifies this model's elements (Vertex::OwnerSerial); changes when the model is cleared.
    std::uint32_t Serial() const { return serial; }

    // Fresh empty containers; `valid` false.
    void Clear();
    // Reports invalid positions, vertices and faces into `sb` when given; never repairs.
    bool Validate(std::string* sb = nullptr) const;

    // Building blocks, also used by the cut.
    void InitializeContainers();
    VertexPosition* GetOrCreateVertexPositionCopy(const Vector3& positionValue, Vertex* vertex);
    // Inline for the copy already made (the corners of split faces and caps): one flat-array read.
    Vertex* GetOrCreateVertexCopy(const Vertex* src) {
        if (Vertex* found = vertexDic.Find(src)) return found;
        return CreateVertexCopy(src);
    }
    Face* CreateEmptyFace(int primitiveListIndex);
    // Inline: a cut makes one per face.
    Face* CreateEmptyFace(int primitiveListIndex, const Vector3& normal) {
        Face* face = storage->faces.New(storage->edges, primitiveListIndex, normal);
        faces.push_back(face);
        return face;
    }
    Face* CreateEmptyFace(const Face& srcFace) { return CreateEmptyFace(srcFace.PrimitiveListIndex(), srcFace.Normal()); }
    HalfEdge* AddVertexCopyToFace(Face* face, const Vertex* srcV) { return face->AddEdge(GetOrCreateVertexCopy(srcV)); }
    void CloseFace(Face* face);
    // Pairs `e` with the open half-edge joining the same two positions, or waits for one.
    void ConnectEdges(HalfEdge* e);
    Face* AddTriangle(int vertexIndex0, int vertexIndex1, int vertexIndex2, int primitiveListIndex);
    Face* AddPolygon(int vertexCount, std::span<const int> indices, int indexOffset, int primitiveListIndex);
    void MergePolygons(float normalDistanceThreshold);
    bool CheckFace(const Face& face, float areaThreshold, bool warnAsError) const;

    // Queries.
    bool IsClosed(bool fullCheck) const;
    float CalcSurfaceArea() const;
    Engine::Bounds CalcBounds() const;
    float CalcMaxDistanceFrom(const Vector3& p) const;
    bool IsAllFaceConvex() const;

    // Splits this model by the plane into `front` and `back` (cleared first) and caps the openings.
    // This model is only read. A guard that trips throws ModelError with its message; both pieces
    // are then cleared. A face split that cannot start leaves both pieces empty.
    void Cut(Model& front, Model& back, const Plane& plane, float onPlaneTorrelance, int cutFacePrimitiveListIndex,
             const Vector2& cutFaceUvCenter, float cutFaceUvScale) const;

    // Export and maintenance.
    void ToArrays(std::vector<Vector3>& verticesOut, std::vector<Vector3>* normalsOut,
                  std::vector<Vector4>* tangentsOut, std::vector<Vector2>* uvsOut, std::vector<Color32>* colorsOut,
                  std::vector<PrimitiveList>& primitiveListsOut) const;
    void FillMeshPN(Engine::Mesh& dst) const;
    void FillMeshPNT(Engine::Mesh& dst) const;
    void FillMeshPNTT(Engine::Mesh& dst) const;
    static void FillMeshIndices(Engine::Mesh& dst, std::span<const PrimitiveList> primitiveLists);
    // Every face gets its own corner vertices carrying the face normal; positions stay shared.
    void SharpenEdges();
    // Moves every position by a uniform random offset in [-width, width]³ from the engine's random
    // source. Throws ModelError, with the positions restored, when two positions would coincide.
    void Purtuabate(float width);
    std::string Dump() const;
    std::string DumpOpenEdges(bool fullCheck) const;

private:
    // The cut's steps (ModelCut.cpp, ModelCopy.cpp), on the receiving piece.
    // Copies each face whole, in order.
    void AddCopies(std::span<const Face* const> srcFaces, CutData& cutData);
    static bool CutFaceConvex(Model& frontModel, Model& backModel, const Face& srcFace, const Plane& plane,
                              float onPlaneTorrelance, CutData& cutData);
    // Caps every opening of this piece. `againstPlane` gives the caps the normal -n (the front
    // piece's outside), otherwise +n (the back piece's outside).
    void CloseCutPlane(CutData& cutData, const Plane& plane, float onPlaneTorrelance, const Vector2& cutFaceUvCenter,
                       float cutFaceUvScale, int cutFacePrimitiveListIndex, bool againstPlane);
    bool FindCutEdgeLoop(CutData& cutData, const Plane& plane, float onPlaneTorrelance, CutEdgeSet& cutEdges);
    // The cap over one loop traced around an opening (in traced order; the cap winds the other way).
    Face* CreateCutFace(CutData& cutData, std::span<Vertex* const> loop, const Plane& plane, const Vector2& uvCenter,
                        float uvScale, int primitiveListIndex, bool againstPlane);
    // Carves `face` into convex pieces, from CapRing::CarvingStart on.
    void DivideToConvex(Face* face, CutData& cutData);
    // Cuts the triangle of the corner C (between P and N) off the ring of `face`; returns its side
    // paired with P.
    HalfEdge* CarveTriangle(Face* face, HalfEdge* P, HalfEdge* C, HalfEdge* N);
    // Joins the ear of C to the piece carved last instead, when the piece's side `pieceSide` is
    // paired with P or C and the piece stays convex; `pieceSide` becomes the piece's new side
    // along the ring.
    static bool GrowPiece(Face* face, HalfEdge*& pieceSide, HalfEdge* P, HalfEdge* C, HalfEdge* N, const CapRing& ring);

    struct Storage {
        ObjectPool<VertexPosition> positions;
        ObjectPool<Vertex> vertices;
        ObjectPool<HalfEdge> edges;
        ObjectPool<Face> faces;
    };

    // Registers the copies whose pair never came (it went to the other piece) as open edges.
    void RegisterUnlinkedCopies(CutData& cutData);

    static PositionIdPair EdgeKey(const HalfEdge* e) {
        return {e->Begin()->VertexPosition()->Index(), e->End()->VertexPosition()->Index()};
    }
    // A face added on an edge that two faces already share pairs with nothing: its half-edge was
    // left waiting. Logs the three rings and takes such half-edges out of the open-edge map.
    void ReportEdgesOfThreeFaces();
    // Puts the half-edges a build from arrays left waiting into the open-edge map, in the map's order.
    void RegisterWaitingEdges();

    void Initialize(std::span<const Vector3> vertices, std::span<const Vector3> normals,
                    std::span<const Vector4> tangents, std::span<const Vector2> uvs, std::span<const Color32> colors,
                    std::span<const PrimitiveList> primitiveLists, float mergeNormalDistanceThreshold);
    // Inline: the cut makes one per copied vertex.
    [[gnu::always_inline]] Vertex* NewVertex(const Vertex& src) {
        Vertex* v = storage->vertices.New(src);
        AppendVertex(v);
        return v;
    }
    // A position whose value the caller knows this model does not have yet.
    VertexPosition* AppendNewPosition(const Vector3& positionValue, Vertex* vertex);
    Vertex* CreateVertexCopy(const Vertex* src);
    // The first copy of a vertex numbered under the flat-array serial (see VertexCopyMap).
    Vertex* CreateFlatVertexCopy(const Vertex* src);
    VertexPosition* FlatPositionCopy(const VertexPosition* position, Vertex* copy);
    [[gnu::always_inline]] void AppendVertex(Vertex* vertex) {
        vertex->SetOwner(serial, static_cast<std::uint32_t>(vertices.size()));
        vertices.push_back(vertex);
    }
    void CheckVertexIndex(int index) const;
    void FillMesh(Engine::Mesh& dst, bool withUv, bool withTangents) const;

    std::string name;
    std::uint32_t serial = 0;
    std::unique_ptr<Storage> storage;
    std::vector<Vertex*> vertices;
    // Half-edges waiting for a pair, under their edge's key.
    OpenEdgeMap openEdges;
    std::size_t openEdgeCount = 0;
    // Half-edges ConnectEdges left open and unregistered (a third face on an edge).
    std::vector<HalfEdge*> strayEdges;
    std::vector<Face*> faces;
    PositionMap vertexPositions;
    bool valid = false;
    VertexCopyMap vertexDic;
};

}  // namespace Parvo
