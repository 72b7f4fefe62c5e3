#pragma once
// Small value records that key the mesh code's hash maps, their hashes, and the text forms of
// vectors used by the diagnostic dumps.

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/Math.h"

namespace Parvo {

using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;

enum class PrimitiveType { Triangles = 0, Quads = 1, Polygons = 2 };

// Bit pattern of a float with -0 folded onto +0, since position keys compare as numbers.
inline std::uint32_t FloatKeyBits(float f) {
    if (f == 0.0f) return 0;
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// MurmurHash3's 64-bit finaliser: a bijection in which every input bit reaches every output bit.
inline std::uint64_t Mix64(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

inline std::uint32_t MixHash(std::uint64_t h) { return static_cast<std::uint32_t>(Mix64(h)); }

// Full 64-bit hash of a position: z is spread over all 64 bits before it meets x and y, so
// mirrored and sign-flipped coordinates (every generated solid is symmetric) do not cancel.
inline std::uint64_t HashPositionBits(const Vector3& v) {
    const std::uint64_t xy = FloatKeyBits(v.x) | (std::uint64_t{FloatKeyBits(v.y)} << 32);
    return Mix64(xy ^ (std::uint64_t{FloatKeyBits(v.z)} * 0x9E3779B97F4A7C15ULL));
}

// Order-dependent combination of two 64-bit hashes.
inline std::uint64_t CombineHashes(std::uint64_t a, std::uint64_t b) {
    return Mix64(a + 0x9E3779B97F4A7C15ULL + (b << 6) + (b >> 2)) ^ b;
}

// Exact position keys: the three floats compared as numbers.
struct PositionHash {
    std::uint32_t operator()(const Vector3& v) const { return static_cast<std::uint32_t>(HashPositionBits(v)); }
};
struct PositionEqual {
    bool operator()(const Vector3& a, const Vector3& b) const { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

struct PointerHash {
    std::uint32_t operator()(const void* p) const { return MixHash(reinterpret_cast<std::uintptr_t>(p)); }
};
struct PointerEqual {
    bool operator()(const void* a, const void* b) const { return a == b; }
};

// The dump form of a position's hash: h(x) ^ (h(y) << 2) ^ (h(z) >> 2) with an arithmetic shift.
inline std::int32_t PositionHashCode(const Vector3& v) {
    const auto h = [](float f) { return static_cast<std::int32_t>(FloatKeyBits(f)); };
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(h(v.x)) ^ (static_cast<std::uint32_t>(h(v.y)) << 2)) ^
           (h(v.z) >> 2);
}

// Lexicographic order: x, then y, then z; -1, 0 or +1.
inline int ComparePositions(const Vector3& a, const Vector3& b) {
    if (a.x < b.x) return -1;
    if (a.x > b.x) return 1;
    if (a.y < b.y) return -1;
    if (a.y > b.y) return 1;
    if (a.z < b.z) return -1;
    if (a.z > b.z) return 1;
    return 0;
}

// "(x, y, z)" with each component in fixed-point form with `decimals` decimals.
std::string FormatVector(const Vector3& v, int decimals);
std::string FormatVector(const Vector2& v, int decimals);
const char* FormatBool(bool value);

// The undirected key of an edge: p0 is never lexicographically greater than p1.
struct PositionPair {
    Vector3 p0{0.0f};
    Vector3 p1{0.0f};

    PositionPair() = default;
    PositionPair(const Vector3& a, const Vector3& b) {
        if (ComparePositions(a, b) > 0) {
            p0 = b;
            p1 = a;
        } else {
            p0 = a;
            p1 = b;
        }
    }

    static int Compare(const PositionPair& a, const PositionPair& b) {
        const int first = ComparePositions(a.p0, b.p0);
        return first != 0 ? first : ComparePositions(a.p1, b.p1);
    }

    friend bool operator==(const PositionPair& a, const PositionPair& b) {
        return PositionEqual{}(a.p0, b.p0) && PositionEqual{}(a.p1, b.p1);
    }

    std::string ToString() const;  // "PositionPair {0}:{1}" (F3)

    struct Hash {
        std::uint32_t operator()(const PositionPair& k) const {
            return MixHash(CombineHashes(HashPositionBits(k.p0), HashPositionBits(k.p1)));
        }
    };
};

// The undirected key of an edge between two of one model's shared positions, by their creation
// numbers. A model keeps one position object per value, so this is the same key as the
// PositionPair of their values, for a fraction of the hashing.
struct PositionIdPair {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    PositionIdPair(std::uint32_t p, std::uint32_t q) : a(p < q ? p : q), b(p < q ? q : p) {}
    friend bool operator==(const PositionIdPair&, const PositionIdPair&) = default;
    struct Hash {
        std::uint32_t operator()(const PositionIdPair& k) const { return MixHash(k.a | (std::uint64_t{k.b} << 32)); }
    };
};

}  // namespace Parvo
