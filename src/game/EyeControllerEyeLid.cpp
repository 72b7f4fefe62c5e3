#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/EyeController.h"

EyeController::EyeLid::EyeLid(int division, Engine::MeshFilter* filter)
    : mesh(std::make_shared<Engine::Mesh>("eyeLidMesh")), meshFilter(filter), meshDivision(division) {
    mesh->MarkDynamic();
    const int n = division;
    const int ring = 2 * n + 1;                      // vertices per latitude ring
    const auto first = [&](int r) { return 1 + (r - 1) * ring; };
    const int P = (n - 1) * ring + 1;                // the pole at +X
    const int C = P + 1;                             // the centre
    const int lastRing = first(n - 1);

    vertices.assign(VertexCount(n), Engine::Vector3(0.0f));
    vertices[0] = Engine::Vector3(-1.0f, 0.0f, 0.0f);
    vertices[P] = Engine::Vector3(1.0f, 0.0f, 0.0f);  // the centre stays at zero; its normal is zero
    uvs.assign(VertexCount(n), Engine::Vector2(0.5f, 0.5f));
    for (int i = 1; i <= n - 1; ++i) {
        const float theta = static_cast<float>(i) / n * Engine::Math::Pi - Engine::Math::Pi / 2;
        ringSin.push_back(std::sin(theta));
        ringCos.push_back(std::cos(theta));
    }
    columnSin.resize(ring);
    columnCos.resize(ring);

    // The cap at −X, the bands between rings, the cap at +X.
    for (int i = 0; i < 2 * n; ++i) AddTriangle(0, i + 2, i + 1);
    for (int r = 1; r <= n - 2; ++r)
        for (int s = 0; s < 2 * n; ++s) {
            const int d = first(r) + s;
            AddQuad(d, d + 1, d + ring, d + ring + 1);
        }
    for (int k = 0; k < 2 * n; ++k) AddTriangle(P, lastRing + k, lastRing + k + 1);

    // The two flat edge faces, fanned about the centre.
    AddTriangle(C, 0, 1);
    AddTriangle(C, lastRing, P);
    AddTriangle(C, ring, 0);
    AddTriangle(C, P, lastRing + 2 * n);
    for (int r = 1; r <= n - 2; ++r) {
        AddTriangle(C, first(r), first(r + 1));
        AddTriangle(C, first(r + 1) + 2 * n, first(r) + 2 * n);
    }

    if (meshFilter) meshFilter->SetSharedMesh(mesh);
}

void EyeController::EyeLid::AddTriangle(int i0, int i1, int i2) {
    indices.push_back(static_cast<std::uint16_t>(i0));
    indices.push_back(static_cast<std::uint16_t>(i1));
    indices.push_back(static_cast<std::uint16_t>(i2));
}

void EyeController::EyeLid::AddQuad(int i0, int i1, int i2, int i3) {
    AddTriangle(i0, i1, i2);
    AddTriangle(i2, i1, i3);
}

void EyeController::EyeLid::UpdateMesh(float openAngleWidth, float openAngleOrigin) {
    if (lastOpenAngleWidth == openAngleWidth && lastOpenAngleOrigin == openAngleOrigin) return;
    lastOpenAngleWidth = openAngleWidth;
    lastOpenAngleOrigin = openAngleOrigin;

    // Rings span the closed angle, from the lower lid edge backward. Each vertex is a ring's
    // latitude times a column's angle: 2n+1 column angles per update, the rings' once.
    const int n = meshDivision;
    constexpr float deg = Engine::Math::Deg2Rad;
    for (int j = 0; j <= 2 * n; ++j) {
        const float phi =
            openAngleOrigin * deg - (360.0f - openAngleWidth) * (static_cast<float>(j) / (2 * n)) * deg;
        columnSin[j] = std::sin(phi);
        columnCos[j] = std::cos(phi);
    }
    std::size_t v = 1;  // after the pole at −X
    for (int i = 1; i <= n - 1; ++i) {
        const float sinTheta = ringSin[i - 1], cosTheta = ringCos[i - 1];
        for (int j = 0; j <= 2 * n; ++j)
            vertices[v++] = Engine::Vector3(sinTheta, cosTheta * columnSin[j], cosTheta * columnCos[j]);
    }
    UploadVertices();
}

void EyeController::EyeLid::CreateBuffers() {
    // One interleaved stream of position, normal and texture coordinate. The topology and the
    // texture coordinates never change, so an update replaces only positions and normals.
    static const Engine::VertexAttributeDescriptor layout[] = {
        {Engine::VertexAttribute::Position, Engine::VertexAttributeFormat::Float32, 3, 0},
        {Engine::VertexAttribute::Normal, Engine::VertexAttributeFormat::Float32, 3, 0},
        {Engine::VertexAttribute::TexCoord0, Engine::VertexAttributeFormat::Float32, 2, 0},
    };
    mesh->SetVertexBufferParams(static_cast<int>(vertices.size()), layout);
    stream.resize(vertices.size() * sizeof(StreamVertex));
    for (std::size_t v = 0; v < uvs.size(); ++v)
        std::memcpy(stream.data() + v * sizeof(StreamVertex) + offsetof(StreamVertex, uv), &uvs[v], sizeof(Engine::Vector2));
    mesh->SetVertexBufferData(std::span<const std::byte>(stream), 0);  // both buffers carry the texture coordinates
    mesh->SetIndexBufferParams(static_cast<int>(indices.size()), Engine::IndexFormat::UInt16);
    mesh->SetIndexBufferData(std::span<const std::uint16_t>(indices));
    mesh->SetSubMeshCount(1);
}

void EyeController::EyeLid::UploadVertices() {
    if (stream.empty()) CreateBuffers();
    // Normals are the positions; the texture coordinates already sit in the buffer.
    Engine::Vector3 min = vertices[0], max = vertices[0];
    for (std::size_t v = 0; v < vertices.size(); ++v) {
        std::byte* vertex = stream.data() + v * sizeof(StreamVertex);
        std::memcpy(vertex + offsetof(StreamVertex, position), &vertices[v], sizeof(Engine::Vector3));
        std::memcpy(vertex + offsetof(StreamVertex, normal), &vertices[v], sizeof(Engine::Vector3));
        min = glm::min(min, vertices[v]);
        max = glm::max(max, vertices[v]);
    }
    // The mesh takes the buffer whole and hands back the previous one, which the next update fills.
    mesh->SwapVertexBufferData(stream, 0, Engine::MeshUpdateDontRecalculateBounds);
    const Engine::Bounds bounds = Engine::Bounds::FromMinMax(min, max);
    mesh->SetBounds(bounds);
    Engine::SubMeshDescriptor triangles;
    triangles.indexCount = static_cast<int>(indices.size());
    triangles.vertexCount = static_cast<int>(vertices.size());
    triangles.bounds = bounds;
    mesh->SetSubMesh(0, triangles, Engine::MeshUpdateDontValidateIndices | Engine::MeshUpdateDontRecalculateBounds);
}
