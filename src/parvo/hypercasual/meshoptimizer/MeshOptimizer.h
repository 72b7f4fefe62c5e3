#pragma once
// Reduces the triangle count of a small flat mesh: snaps positions and normals to a grid, welds
// equal vertices, joins the triangles of each connected piece into one polygon (a band), drops
// doubled and nearly collinear corners and re-triangulates every band by ear clipping. Meant for
// small meshes whose connected pieces are planar; every step writes its state to the info log.
// Its limits (99 joining passes, 100 bands, 100 corners per band) end the run with an exception
// whose message names the limit ("BAKANA C", "BAKANA D", ...).

#include <list>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Parvo::HyperCasual {

class MeshOptimizer {
public:
    using Vector3 = Engine::Vector3;
    using Corner = std::list<int>::iterator;

    // A welding key: exact equality of both vectors (±0 count as equal).
    struct PosNrm {
        Vector3 position{};
        Vector3 normal{};
        bool operator==(const PosNrm& other) const {
            return position == other.position && normal == other.normal;
        }
    };

    // A polygon grown from one triangle by joining neighbours across shared edges.
    class Band {
    public:
        // The triangle (i0, i1, i2); the normal follows its winding.
        Band(int i0, int i1, int i2, std::span<const Vector3> positions);

        // Joins other across an edge that this band runs as a → b and other as b → a.
        // Normals are not compared. Throws "BAKANA 1" / "BAKANA 2" past 100 corners scanned.
        bool TryMerge(Band& other);
        // Inserts other's corners after p1, all but p1 and the one before it, after p0.
        void Merge(const Band& other, Corner p0, std::list<int>::const_iterator p1);
        // Removes doubled corners and out-and-back spikes until none is left.
        void Simplify();
        // Removes corners where the path turns by an angle whose cosine exceeds parallelThreshold.
        void RemoveRedundant(std::span<const Vector3> positions, float parallelThreshold);
        // Clips ears while the band has three corners or more and an ear can be found; what
        // cannot be clipped stays out of dstIndices.
        void Triangulate(std::span<const Vector3> positions, std::vector<int>& dstIndices);
        // Whether the triangle (cutBegin, cutVertex, cutEnd) may be cut off: no other corner lies
        // in it and no edge away from the diagonal crosses the diagonal cutBegin → cutEnd.
        bool CanCut(Corner cutBegin, Corner cutVertex, Corner cutEnd, std::span<const Vector3> positions,
                    const Vector3& normal) const;

        // p inside or on the triangle seen along the normal, for a triangle wound counter-clockwise
        // about it; false when p is one of its corners.
        static bool TestInclusionPointInTriangle(const Vector3& p, const Vector3& t0, const Vector3& t1,
                                                 const Vector3& t2, const Vector3& normal);
        // The segments p0 + t v0 and p1 + s v1 cross strictly inside both, seen along the normal.
        static bool TestIntersectionLineSegment(const Vector3& p0, const Vector3& v0, const Vector3& p1,
                                                const Vector3& v1, const Vector3& normal);

        std::string ToString(std::span<const Vector3> positions) const;
        std::string ToString() const;

        std::list<int> indices;  // corners in order, cyclic
        Vector3 normal{};
    };

    // The whole pipeline. dstIndices receives the new triangles (callers pass it empty);
    // dstPositions and dstNormals are replaced by the vertices those triangles use.
    static void Optimize(std::span<const Vector3> srcPositions, std::span<const Vector3> srcNormals,
                         std::span<const int> srcIndices, std::vector<Vector3>& dstPositions,
                         std::vector<Vector3>& dstNormals, std::vector<int>& dstIndices, float parallelThreshold,
                         int precisionBits);

    // Each component to the nearest multiple of 2^−(precisionBits mod 32), halves away from zero.
    static void QuantizeNumbers(std::span<const Vector3> src, std::vector<Vector3>& dst, int precisionBits);
    // x to the nearest multiple of 1 / precision, halves away from zero.
    static float QuantizeNumber(float x, int precision);
    // Numbers the distinct (position, normal) pairs in order of first use and re-indexes.
    static void MergeVertices(std::span<const Vector3> srcPositions, std::span<const Vector3> srcNormals,
                              std::span<const int> srcIndices, std::vector<Vector3>& dstPositions,
                              std::vector<Vector3>& dstNormals, std::vector<int>& dstIndices);
    // One band per triangle, then joining passes until a pass joins nothing.
    static void CreateBands(std::span<const Vector3> positions, std::span<const int> srcIndices,
                            std::list<Band>& bands);
    // Logs the vertex count and the numbers of distinct positions and (position, normal) pairs.
    static void Count(std::span<const Vector3> positions, std::span<const Vector3> normals,
                      std::span<const int> srcIndices);
    static void DumpMesh(std::span<const Vector3> positions, std::span<const int> indices);
    // "(x, y, z)" with two decimals.
    static std::string ToString(const Vector3& v);
};

}  // namespace Parvo::HyperCasual
