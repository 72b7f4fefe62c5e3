#include <cmath>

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
    uvs.assign(VertexCount(n), Engine::Vector2(0.5f, 0.5f));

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

    const int n = meshDivision;
    constexpr float pi = Engine::Math::Pi;
    constexpr float deg = Engine::Math::Deg2Rad;
    // Rings span the closed angle, from the lower lid edge backward.
    std::size_t v = 0;
    vertices[v++] = Engine::Vector3(-1.0f, 0.0f, 0.0f);
    for (int i = 1; i <= n - 1; ++i) {
        const float theta = static_cast<float>(i) / n * pi - pi / 2;
        for (int j = 0; j <= 2 * n; ++j) {
            const float phi =
                openAngleOrigin * deg - (360.0f - openAngleWidth) * (static_cast<float>(j) / (2 * n)) * deg;
            vertices[v++] = Engine::Vector3(std::sin(theta), std::cos(theta) * std::sin(phi),
                                            std::cos(theta) * std::cos(phi));
        }
    }
    vertices[v++] = Engine::Vector3(1.0f, 0.0f, 0.0f);
    vertices[v++] = Engine::Vector3(0.0f);  // the centre; its normal is zero

    mesh->Clear();
    mesh->SetVertices(vertices);
    mesh->SetNormals(vertices);
    mesh->SetUVs(0, uvs);
    mesh->SetIndexBufferParams(static_cast<int>(indices.size()), Engine::IndexFormat::UInt16);
    mesh->SetIndexBufferData(std::span<const std::uint16_t>(indices));
    mesh->SetSubMeshCount(1);
    Engine::SubMeshDescriptor triangles;
    triangles.indexCount = static_cast<int>(indices.size());
    mesh->SetSubMesh(0, triangles, Engine::MeshUpdateDontValidateIndices);
    mesh->RecalculateBounds();
}
