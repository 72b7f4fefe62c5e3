#pragma once
// Shared fixtures for the mesh tests: hand-built models, the generated solids at several
// resolutions, an independent volume measure and a log recorder.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "parvo/mesh/Model.h"
#include "parvo/mesh/ModelGenerator.h"

namespace MeshTest {

using Engine::Vector2;
using Engine::Vector3;
using Parvo::Model;

// A unit cube centred on the origin as 12 triangles over 24 vertices (4 per side, per-side
// normals and uvs; the two triangles of a side share their diagonal's vertices).
inline Model MakeCube(float mergeThreshold = -1.0f, float size = 1.0f) {
    const float h = size / 2;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<Vector3> positions;
    std::vector<Vector3> vertexNormals;
    std::vector<Vector2> uvs;
    std::vector<int> indices;
    for (const Vector3& n : normals) {
        // Two axes spanning the side, ordered so the corners wind counter-clockwise about n.
        const Vector3 a = std::abs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        const Vector3 b = glm::cross(n, a);
        const int base = static_cast<int>(positions.size());
        const Vector2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vector2& c : corners) {
            positions.push_back((n + a * c.x + b * c.y) * h);
            vertexNormals.push_back(n);
            uvs.push_back((c + Vector2(1)) * 0.5f);
        }
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    const Model::PrimitiveList lists[] = {Model::PrimitiveList(Parvo::PrimitiveType::Triangles, indices)};
    return Model("Cube", positions, vertexNormals, {}, uvs, {}, lists, mergeThreshold);
}

// Signed volume by the divergence theorem over each face's fan; independent of the game's
// surface measure and exact for planar faces in any triangulation.
inline double Volume(const Model& model) {
    double sum = 0.0;
    for (const Parvo::Face* face : model.Faces()) {
        const Parvo::HalfEdge* first = face->FirstEdge();
        const glm::dvec3 p0(first->BeginPosition());
        const Parvo::HalfEdge* e = first->Next();
        for (int i = 2; i < face->EdgeCount(); ++i, e = e->Next()) {
            const glm::dvec3 p1(e->BeginPosition());
            const glm::dvec3 p2(e->EndPosition());
            sum += glm::dot(p0, glm::cross(p1, p2)) / 6.0;
        }
    }
    return sum;
}

struct Solid {
    std::string name;
    std::function<Model()> make;
};

// Every generator at a coarse, a middle and a fine resolution.
inline std::vector<Solid> Corpus() {
    using G = Parvo::ModelGenerator;
    const Vector3 up(0, 1, 0);
    const Vector3 tilted = Engine::Math::Normalize(Vector3(1, 0.3f, 0.2f));
    const Vector2 u(0, 1), v(0.05f, 0.95f);
    std::vector<Solid> solids;
    for (const int n : {3, 8, 24}) {
        const std::string s = std::to_string(n);
        solids.push_back({"capsule" + s, [=] { return G::GenerateCapsule("c", up, 0.5f, 1.0f, 0.3f, n + 1, n / 3, u, v); }});
        solids.push_back({"capsuleTilted" + s, [=] { return G::GenerateCapsule("c", tilted, 0.5f, 2.0f, 0.5f, n + 2, n / 2, u, v); }});
        solids.push_back({"torus" + s, [=] { return G::GenerateTorus("t", up, 0.5f, 0.2f, n + 3, n, u, v); }});
        solids.push_back({"sphere" + s, [=] { return G::GenerateOctahedoronBasedSphere("s", 0.7f, n / 3 + 1, u, v); }});
        solids.push_back({"star" + s, [=] { return G::GenerateStarCylinder("st", tilted, 0.6f, 0.25f, n + 2, 0.8f, 1.0f, u, v); }});
    }
    return solids;
}


}  // namespace MeshTest
