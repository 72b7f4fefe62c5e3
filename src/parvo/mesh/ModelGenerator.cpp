/*
 * Computes the vertices and faces of capsules, tori, spheres and star-shaped cylinders and returns
 * each as a Model. A generator derives its vertex count first, fills arrays of that size by index,
 * lists the faces as indices into them and hands everything to Build. The shapes with an axis
 * expect it at unit length, since they scale it directly by heights and radii. With positive
 * sizes, the cross product of a face's first two sides points out of the solid; a change to the
 * frame, an angle's direction or an index order must keep that.
 */
#include "parvo/mesh/ModelGenerator.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Parvo {

namespace {

using Engine::Vector2;
using Engine::Vector3;
using Engine::Math::Normalize;

constexpr float kTwoPi = 6.2831855f;

// Two unit vectors across an axis, with t2 along t1 x axis. The generators' face orders rely on
// this handedness: swapping the two would turn the solids inside out.
struct Frame {
    Vector3 t1;
    Vector3 t2;
};

Frame MakeFrame(const Vector3& axis) {
    // The reference must stay well away from the axis, or the cross product shrinks towards zero
    // and has no direction to normalise. An axis within about 45 degrees of y therefore takes z:
    // (0, 1, 0) gives t1 = (1, 0, 0) and t2 = (0, 0, 1).
    const Vector3 reference = std::abs(axis.y) > 0.707f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Vector3 t1 = Normalize(glm::cross(axis, reference));
    return {t1, Normalize(glm::cross(t1, axis))};
}

float Lerp(const Vector2& range, float s) { return range.x + (range.y - range.x) * s; }
float Mid(const Vector2& range) { return (range.x + range.y) * 0.5f; }

// For Polygons, `indices` holds each face as its corner count followed by that many vertex
// indices; for Triangles it holds bare triples. All faces go into a single primitive list.
Model Build(const std::string& name, const std::vector<Vector3>& positions, const std::vector<Vector3>& normals,
            const std::vector<Vector2>& uvs, PrimitiveType type, std::vector<int> indices) {
    const Model::PrimitiveList lists[] = {Model::PrimitiveList(type, std::move(indices))};
    return Model(name, positions, normals, {}, uvs, {}, lists, -1.0f);
}

}  // namespace

Model ModelGenerator::GenerateCapsule(const std::string& name, const Vector3& axis, float radius, float height,
                                      float roundingHeight, int horizontalDivision, int roundingDivision,
                                      const Vector2& uRange, const Vector2& vRange) {
    const int H = horizontalDivision;
    const int R = roundingDivision;
    const float half = height / 2;
    // Each half has R + 1 rings of H + 1 vertices, the last one repeating the first, and the two
    // poles are added: H = 4 and R = 1 give 2 * 5 * 2 + 2 = 22.
    const int N = 2 * (H + 1) * (R + 1) + 2;
    const Frame frame = MakeFrame(axis);

    std::vector<Vector3> positions(N, Vector3(0.0f));
    std::vector<Vector3> normals(N, Vector3(0.0f));
    std::vector<Vector2> uvs(N, Vector2(0.0f));

    positions[0] = axis * half;
    normals[0] = axis;
    uvs[0] = Vector2(Mid(uRange), vRange.y);
    positions[N - 1] = -axis * half;
    normals[N - 1] = -axis;
    uvs[N - 1] = Vector2(Mid(uRange), vRange.x);

    for (int v = 0; v <= R; ++v) {
        // s = 0 would be the pole, which is stored already, so the rings start one step below it
        // and end at s = 1, the full radius. As b * b + c * c = 1, the normals built from them
        // have unit length. For R = 1 the rings get b = 0.5, c = 0.866 and then b = 0, c = 1.
        const float s = static_cast<float>(v + 1) / static_cast<float>(R + 1);
        const float b = v == R ? 0.0f : 1.0f - s;
        const float c = v == R ? 1.0f : std::sqrt(1.0f - b * b);
        // Height above the middle. The last ring lies at half - roundingHeight, which leaves a
        // straight side of height - 2 * roundingHeight.
        const float D = half - s * roundingHeight;
        const float rho = c * radius;
        const float e = vRange.x + (vRange.y - vRange.x) * (D / height);
        // Rings are stored from the top pole down, so the lower half fills from the far end: with
        // H = 4 and R = 1, v = 0 writes the rings at 1 and 16, v = 1 those at 6 and 11. The band
        // loop needs this order, as it joins each ring to the one H + 1 places later.
        const int top = 1 + v * (H + 1);
        const int bottom = N - 1 - (v + 1) * (H + 1);
        for (int i = 0; i < H; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(H) - 0.5f;
            const float angle = kTwoPi * f;
            const float sn = std::sin(angle);
            const float cs = std::cos(angle);
            const Vector3 offset = frame.t1 * (-rho * sn) + frame.t2 * (rho * cs);
            const Vector3 around = c * (frame.t2 * cs - frame.t1 * sn);
            const float u = Lerp(uRange, static_cast<float>(i) / static_cast<float>(H));
            positions[top + i] = axis * D + offset;
            normals[top + i] = axis * b + around;
            uvs[top + i] = Vector2(u, e + 0.5f);
            positions[bottom + i] = offset - axis * D;
            normals[bottom + i] = around - axis * b;
            uvs[bottom + i] = Vector2(u, 0.5f - e);
        }
        // The seam vertex closes the ring in texture space.
        for (const int start : {top, bottom}) {
            // Copied, not computed from the angle half a turn on, because rounding in sine and
            // cosine could then keep the ring's two ends from matching exactly.
            positions[start + H] = positions[start];
            normals[start + H] = normals[start];
            uvs[start + H] = Vector2(uRange.y, uvs[start].y);
        }
    }

    std::vector<int> indices;
    indices.reserve(static_cast<std::size_t>(H) * (8 + 5 * (2 * R + 1)));
    for (int i = 1; i <= H; ++i) indices.insert(indices.end(), {3, i, 0, i + 1});
    // 2 * (R + 1) rings have 2 * R + 1 bands between them; band R is the straight side.
    for (int band = 0; band < 2 * R + 1; ++band) {
        const int a0 = 1 + band * (H + 1);
        for (int k = 0; k < H; ++k) {
            const int a = a0 + k;
            indices.insert(indices.end(), {4, a + H + 1, a, a + 1, a + H + 2});
        }
    }
    for (int k = 0; k < H; ++k) indices.insert(indices.end(), {3, N - 1, N - 1 - (H + 1) + k, N - (H + 1) + k});
    return Build(name, positions, normals, uvs, PrimitiveType::Polygons, std::move(indices));
}

Model ModelGenerator::GenerateTorus(const std::string& name, const Vector3& axis, float torusRadius, float tubeRadius,
                                    int torusDivision, int tubeDivision, const Vector2& uRange, const Vector2& vRange) {
    const int T = torusDivision;
    const int U = tubeDivision;
    const Frame frame = MakeFrame(axis);
    // No seam vertices here: both directions wrap around to index 0 when the faces are listed.
    const int N = T * U;
    std::vector<Vector3> positions(N, Vector3(0.0f));
    std::vector<Vector3> normals(N, Vector3(0.0f));
    std::vector<Vector2> uvs(N, Vector2(0.0f));
    for (int i = 0; i < T; ++i) {
        const float theta = kTwoPi * static_cast<float>(i) / static_cast<float>(T);
        const Vector3 center = torusRadius * (frame.t1 * std::cos(theta) + frame.t2 * std::sin(theta));
        // Points from the axis outwards to the tube's centre, so torusRadius must not be zero.
        const Vector3 d = Normalize(center);
        for (int j = 0; j < U; ++j) {
            const float phi = kTwoPi * static_cast<float>(j) / static_cast<float>(U);
            // phi = 0 lies on the inner side of the ring, facing the axis, and the section then
            // turns towards +axis.
            const Vector3 p = center + (axis * std::sin(phi) - d * std::cos(phi)) * tubeRadius;
            const int index = i * U + j;
            positions[index] = p;
            normals[index] = Normalize(p - center);
            uvs[index] = Vector2(Lerp(uRange, static_cast<float>(j) / static_cast<float>(U)),
                                 Lerp(vRange, static_cast<float>(i) / static_cast<float>(T)));
        }
    }
    std::vector<int> indices;
    indices.reserve(static_cast<std::size_t>(N) * 5);
    for (int i = 0; i < T; ++i) {
        // The modulo closes the ring. With T = 4 and U = 3, the quad at i = 3, j = 2 is 11, 2, 0,
        // 9.
        const int i1 = (i + 1) % T;
        for (int j = 0; j < U; ++j) {
            const int j1 = (j + 1) % U;
            indices.insert(indices.end(), {4, i * U + j, i1 * U + j, i1 * U + j1, i * U + j1});
        }
    }
    return Build(name, positions, normals, uvs, PrimitiveType::Polygons, std::move(indices));
}

Model ModelGenerator::GenerateOctahedoronBasedSphere(const std::string& name, float radius, int division,
                                                     const Vector2& uRange, const Vector2& vRange) {
    const int d = division;
    // Vertices of one octant: row i holds i + 1 points and starts at i * (i + 1) / 2. Octants
    // share no vertices, so each can have its own uvs along a border.
    const int K = (d + 1) * (d + 2) / 2;
    std::vector<Vector3> positions(8 * K, Vector3(0.0f));
    std::vector<Vector3> normals(8 * K, Vector3(0.0f));
    std::vector<Vector2> uvs(8 * K, Vector2(0.0f));

    for (int i = 0, index = 0; i <= d; ++i) {
        for (int j = 0; j <= i; ++j, ++index) {
            const float b = static_cast<float>(i) / static_cast<float>(d);
            const float c = static_cast<float>(j) / static_cast<float>(d);
            // The three coordinates add up to 1 before normalising, which puts the point on a flat
            // octahedron face. Row 0 is the pole and row d the equator, from +x to +z. division
            // must be at least 1, as b and c divide by it.
            positions[index] = Normalize(Vector3(b - c, 1.0f - b, c)) * radius;
        }
    }
    // The other octants are exact sign and axis swaps of the first, so shared borders coincide.
    for (int k = 1; k < 8; ++k) {
        for (int m = 0; m < K; ++m) {
            const Vector3 p = positions[m];
            Vector3 q;
            // Cases 1 to 3 are quarter turns about y; 4 to 7 repeat the octants 0 to 3 with y
            // negated, which mirrors them.
            switch (k) {
                case 1: q = Vector3(-p.z, p.y, p.x); break;
                case 2: q = Vector3(-p.x, p.y, -p.z); break;
                case 3: q = Vector3(p.z, p.y, -p.x); break;
                case 4: q = Vector3(p.x, -p.y, p.z); break;
                case 5: q = Vector3(-p.z, -p.y, p.x); break;
                case 6: q = Vector3(-p.x, -p.y, -p.z); break;
                default: q = Vector3(p.z, -p.y, -p.x); break;
            }
            positions[k * K + m] = q;
        }
    }
    for (int m = 0; m < 8 * K; ++m) {
        const Vector3& p = positions[m];
        normals[m] = Normalize(p);
        float a = std::atan2(p.z, p.x) / kTwoPi;
        if (a < 0.0f) a += 1.0f;
        // Rounding can push the ratio just past 1, where acos would return NaN.
        const float cosine = std::clamp(p.y / radius, -1.0f, 1.0f);
        uvs[m] = Vector2(Lerp(uRange, a), Lerp(vRange, 1.0f - std::acos(cosine) / 3.14159265f));
    }
    for (int k = 0; k < 8; ++k) {
        // A pole has no longitude of its own, so each octant's copy takes the middle of its
        // quarter: k = 2 gets 0.625 of the u range.
        uvs[k * K] = Vector2(Lerp(uRange, 0.125f + 0.25f * static_cast<float>(k % 4)), k < 4 ? vRange.y : vRange.x);
    }
    for (const int k : {3, 7}) {
        // The last point of each row in octants 3 and 7 lies at longitude zero, where atan2 gives
        // the start of the u range. It has to be the end here, or the last quarter would run
        // backwards across the texture. The index is i * (i + 1) / 2 + i.
        for (int i = 1; i <= d; ++i) uvs[k * K + i * (i + 3) / 2].x = uRange.y;
    }

    std::vector<int> octant;
    octant.reserve(static_cast<std::size_t>(d) * d * 3);
    for (int i = 0; i < d; ++i) {
        const int p0 = i * (i + 1) / 2;
        const int q0 = (i + 1) * (i + 2) / 2;
        for (int j = 0; j <= i; ++j) {
            // Row i gives i + 1 triangles with their base on the next row and i with their base on
            // this one, d * d in total. For i = 1 they are 1 4 3, 1 2 4 and 2 5 4.
            octant.insert(octant.end(), {p0 + j, q0 + j + 1, q0 + j});
            if (j < i) octant.insert(octant.end(), {p0 + j, p0 + j + 1, q0 + j + 1});
        }
    }
    std::vector<int> indices;
    indices.reserve(octant.size() * 8);
    for (int k = 0; k < 8; ++k) {
        for (std::size_t t = 0; t < octant.size(); t += 3) {
            if (k < 4) {
                indices.insert(indices.end(), {octant[t] + k * K, octant[t + 1] + k * K, octant[t + 2] + k * K});
            } else {
                // Mirroring reversed the winding of the lower octants, so their corners are listed
                // backwards to face outwards again.
                indices.insert(indices.end(), {octant[t + 2] + k * K, octant[t + 1] + k * K, octant[t] + k * K});
            }
        }
    }
    return Build(name, positions, normals, uvs, PrimitiveType::Triangles, std::move(indices));
}

Model ModelGenerator::GenerateStarCylinder(const std::string& name, const Vector3& axis, float outerRadius,
                                           float innerRadius, int division, float height, float /*sideVRatio*/,
                                           const Vector2& uRange, const Vector2& vRange) {
    const int D = division;
    const float half = height / 2;
    const Frame frame = MakeFrame(axis);
    // Two centres, four vertices per division (outer and inner point, top and bottom) and a
    // closing pair. From index 2 on, even indices are top and odd ones bottom, which lets the face
    // loops step by 2.
    const int N = 4 * D + 4;
    std::vector<Vector3> positions(N, Vector3(0.0f));
    std::vector<Vector2> uvs(N, Vector2(0.0f));
    positions[0] = axis * half;
    positions[1] = -axis * half;
    uvs[0] = Vector2(Mid(uRange), vRange.y);
    uvs[1] = Vector2(Mid(uRange), vRange.x);
    for (int k = 0; k < D; ++k) {
        const float a = static_cast<float>(k) / static_cast<float>(D);
        const float b = (static_cast<float>(k) + 0.5f) / static_cast<float>(D);
        const Vector3 outer = outerRadius * (frame.t1 * std::cos(kTwoPi * a) + frame.t2 * std::sin(kTwoPi * a));
        const Vector3 inner = innerRadius * (frame.t1 * std::cos(kTwoPi * b) + frame.t2 * std::sin(kTwoPi * b));
        positions[4 * k + 2] = axis * half + outer;
        positions[4 * k + 3] = outer - axis * half;
        positions[4 * k + 4] = axis * half + inner;
        positions[4 * k + 5] = inner - axis * half;
        uvs[4 * k + 2] = Vector2(Lerp(uRange, a), vRange.y);
        uvs[4 * k + 3] = Vector2(Lerp(uRange, a), vRange.x);
        uvs[4 * k + 4] = Vector2(Lerp(uRange, b), vRange.y);
        uvs[4 * k + 5] = Vector2(Lerp(uRange, b), vRange.x);
    }
    // Repeats the first outer pair with u at the end of its range, so the last side quad does not
    // run back to the start.
    positions[4 * D + 2] = positions[2];
    positions[4 * D + 3] = positions[3];
    uvs[4 * D + 2] = Vector2(uRange.y, vRange.y);
    uvs[4 * D + 3] = Vector2(uRange.y, vRange.x);

    std::vector<int> indices;
    for (int A = 2; A <= 4 * D; A += 2) indices.insert(indices.end(), {3, 0, A + 2, A});
    // B is the lower vertex of the next rim point: B = 5 gives 4, 5, 3, 2, the side between the
    // first outer and inner points.
    for (int B = 5; B <= 4 * D + 3; B += 2) indices.insert(indices.end(), {4, B - 1, B, B - 2, B - 3});
    for (int C = 3; C <= 4 * D + 1; C += 2) indices.insert(indices.end(), {3, 1, C, C + 2});
    Model model = Build(name, positions, {}, uvs, PrimitiveType::Polygons, std::move(indices));
    // Build received no normals. This step splits the vertices shared between faces and gives
    // every corner its face's normal, so the points of the star stay sharp.
    model.SharpenEdges();
    return model;
}

}  // namespace Parvo
