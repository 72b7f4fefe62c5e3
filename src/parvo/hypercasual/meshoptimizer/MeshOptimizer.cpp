/*
 * Rebuilds a triangle mesh from fewer pieces. Optimize is the whole path: it checks the input,
 * snaps the numbers to a grid, welds equal vertices, joins triangles into bands, lets each band
 * simplify and triangulate itself, and drops vertices that no triangle uses. Bands and triangles
 * refer to the welded vertices by index, so that array must stay unchanged until the final
 * renumbering. Progress is logged between the steps.
 */
#include "parvo/hypercasual/meshoptimizer/MeshOptimizer.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"

namespace Parvo::HyperCasual {
namespace {

using Vector3 = Engine::Vector3;

std::size_t HashFloat(float f) {
    if (f == 0.0f) f = 0.0f;  // −0 == +0, so both must hash alike
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Multiplying before each xor makes the order of the components count, so (1, 2, 3) and (3, 2, 1)
// normally hash apart.
std::size_t HashVector(const Vector3& v) {
    std::size_t h = HashFloat(v.x);
    h = h * 0x9E3779B1u ^ HashFloat(v.y);
    return h * 0x9E3779B1u ^ HashFloat(v.z);
}

struct PosNrmHash {
    std::size_t operator()(const MeshOptimizer::PosNrm& key) const {
        return HashVector(key.position) * 31u ^ HashVector(key.normal);
    }
};

struct VectorHash {
    std::size_t operator()(const Vector3& v) const { return HashVector(v); }
};

float Snap(float c, double scale) {
    const double scaled = static_cast<double>(c) * scale;
    const double snapped = c < 0.0f ? -std::trunc(0.5 - scaled) : std::trunc(scaled + 0.5);
    return static_cast<float>(snapped / scale);
}

// Input checks: the optimizer indexes the arrays directly.
void CheckInput(std::span<const Vector3> positions, std::span<const Vector3> normals, std::span<const int> indices) {
    if (normals.size() != positions.size()) {
        throw std::invalid_argument(fmt::format("MeshOptimizer: {} normals for {} positions", normals.size(),
                                                positions.size()));
    }
    if (indices.size() % 3 != 0) {
        throw std::invalid_argument(fmt::format("MeshOptimizer: {} indices is not a whole number of triangles",
                                                indices.size()));
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // The sign is tested first, since a negative index cast to an unsigned size would turn
        // into a huge number.
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= positions.size()) {
            throw std::invalid_argument(fmt::format("MeshOptimizer: index {} at {} is outside the {} vertices",
                                                    indices[i], i, positions.size()));
        }
    }
}

}  // namespace

// Two decimals only, so positions that differ by less than that can look equal in the logs.
std::string MeshOptimizer::ToString(const Vector3& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

// The destination vectors are first written after all bands are triangulated, so an exception from
// the input check or from the joining leaves them as they were.
void MeshOptimizer::Optimize(std::span<const Vector3> srcPositions, std::span<const Vector3> srcNormals,
                             std::span<const int> srcIndices, std::vector<Vector3>& dstPositions,
                             std::vector<Vector3>& dstNormals, std::vector<int>& dstIndices, float parallelThreshold,
                             int precisionBits) {
    CheckInput(srcPositions, srcNormals, srcIndices);

    // snap and weld
    std::vector<Vector3> snappedPositions;
    std::vector<Vector3> snappedNormals;
    // Snapping has to come before the weld, which compares exactly: vertices that differ by
    // rounding noise merge only once they land on the same grid point.
    QuantizeNumbers(srcPositions, snappedPositions, precisionBits);
    QuantizeNumbers(srcNormals, snappedNormals, precisionBits);
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<int> indices;
    MergeVertices(snappedPositions, snappedNormals, srcIndices, positions, normals, indices);
    Engine::Log::Info(fmt::format("MergeVertices: {} -> {}", srcPositions.size(), positions.size()));
    DumpMesh(positions, indices);

    // join
    std::list<Band> bands;
    CreateBands(positions, indices, bands);
    for (const Band& band : bands) Engine::Log::Info(band.ToString(positions));

    // clean up and re-triangulate
    std::vector<int> triangles;
    for (Band& band : bands) {
        band.Simplify();
        Engine::Log::Info(band.ToString(positions));
        band.RemoveRedundant(positions, parallelThreshold);
        Engine::Log::Info(band.ToString(positions));
        // Every band appends to the one list, which works because all of them index the same
        // positions.
        band.Triangulate(positions, triangles);
        Engine::Log::Info(band.ToString(positions));
    }

    // compact: the used vertices keep their order
    std::vector<int> renumbered(positions.size(), -1);
    for (const int i : triangles) renumbered[static_cast<std::size_t>(i)] = 0;
    dstPositions.clear();
    dstNormals.clear();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (renumbered[i] < 0) continue;
        renumbered[i] = static_cast<int>(dstPositions.size());
        dstPositions.push_back(positions[i]);
        dstNormals.push_back(normals[i]);
    }
    for (const int i : triangles) dstIndices.push_back(renumbered[static_cast<std::size_t>(i)]);
}

void MeshOptimizer::QuantizeNumbers(std::span<const Vector3> src, std::vector<Vector3>& dst, int precisionBits) {
    // The grid step is 1 / 2^bits, so 10 bits give 1/1024. The remainder makes 32 wrap to 0, which
    // snaps to whole units.
    const double scale = std::ldexp(1.0, precisionBits % 32);
    dst.clear();
    dst.reserve(src.size());
    for (const Vector3& v : src) dst.emplace_back(Snap(v.x, scale), Snap(v.y, scale), Snap(v.z, scale));
}

// Here precision is the scale itself and not a bit count: 4 snaps to quarters, while 4 bits in
// QuantizeNumbers snap to sixteenths.
float MeshOptimizer::QuantizeNumber(float x, int precision) { return Snap(x, precision); }

// Gives each distinct pair of position and normal a number in order of first appearance, then
// rewrites the indices. Vertices A, B, A, C get 0, 1, 0, 2, so the triangle 2, 1, 3 becomes 0, 1,
// 2. Equal positions with different normals stay separate, which keeps hard edges.
void MeshOptimizer::MergeVertices(std::span<const Vector3> srcPositions, std::span<const Vector3> srcNormals,
                                  std::span<const int> srcIndices, std::vector<Vector3>& dstPositions,
                                  std::vector<Vector3>& dstNormals, std::vector<int>& dstIndices) {
    std::unordered_map<PosNrm, int, PosNrmHash> numbers;
    std::vector<int> vertexNumber(srcPositions.size());
    for (std::size_t i = 0; i < srcPositions.size(); ++i) {
        const PosNrm key{srcPositions[i], srcNormals[i]};
        // An existing key is left alone by emplace, and the iterator then points at the number
        // given earlier.
        const auto [it, added] = numbers.emplace(key, static_cast<int>(dstPositions.size()));
        if (added) {
            dstPositions.push_back(key.position);
            dstNormals.push_back(key.normal);
        }
        vertexNumber[i] = it->second;
    }
    dstIndices.clear();
    for (const int i : srcIndices) dstIndices.push_back(vertexNumber[static_cast<std::size_t>(i)]);
}

// Starts with one band per triangle and tries every pair, pass after pass, until a pass joins
// nothing; a band that has grown may accept one it refused before. The counters throw instead of
// letting the search run on. They also limit the input: with 101 triangles the first band meets
// 100 others and the hundredth try throws, and with exactly 100 at least one pair must join in the
// first pass.
void MeshOptimizer::CreateBands(std::span<const Vector3> positions, std::span<const int> srcIndices,
                                std::list<Band>& bands) {
    for (std::size_t i = 0; i + 2 < srcIndices.size(); i += 3) {
        bands.emplace_back(srcIndices[i], srcIndices[i + 1], srcIndices[i + 2], positions);
    }
    for (int pass = 1;; ++pass) {
        if (pass >= 99) throw std::runtime_error("BAKANA C");
        bool joined = false;
        int xCount = 0;
        for (auto x = bands.begin(); x != bands.end(); ++x) {
            if (++xCount >= 100) throw std::runtime_error("BAKANA D");
            int yCount = 0;
            for (auto y = std::next(x); y != bands.end();) {
                if (++yCount >= 100) throw std::runtime_error("BAKANA E");
                if (x->TryMerge(*y)) {
                    // The list's erase returns the next band and leaves x valid, so x can go on
                    // absorbing others in the same sweep.
                    y = bands.erase(y);
                    joined = true;
                } else {
                    ++y;
                }
            }
        }
        if (!joined) return;
    }
}

// Logs the numbers of vertices, distinct positions and distinct position-normal pairs. A cube with
// four vertices per face gives 24 8 24: welding by position alone would merge corners that the
// pairs keep apart.
void MeshOptimizer::Count(std::span<const Vector3> positions, std::span<const Vector3> normals,
                          std::span<const int> srcIndices) {
    std::unordered_set<Vector3, VectorHash> distinctPositions(positions.begin(), positions.end());
    std::unordered_set<PosNrm, PosNrmHash> distinctPairs;
    for (std::size_t i = 0; i < positions.size() && i < normals.size(); ++i) distinctPairs.insert({positions[i], normals[i]});
    Engine::Log::Info(fmt::format("Count: {} {} {}", positions.size(), distinctPositions.size(), distinctPairs.size()));
}

// Builds the whole listing as one log message. The first column of a triangle row is the offset of
// its first index, so the rows go 0, 3, 6.
void MeshOptimizer::DumpMesh(std::span<const Vector3> positions, std::span<const int> indices) {
    std::string text = fmt::format("[Vertices {}]\n", positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) text += fmt::format("\t{}\t{}\n", i, ToString(positions[i]));
    text += fmt::format("[Triangles {}]\n", indices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        text += fmt::format("\t{}\t{} {} {}\n", i, indices[i], indices[i + 1], indices[i + 2]);
    }
    Engine::Log::Info(text);
}

}  // namespace Parvo::HyperCasual
