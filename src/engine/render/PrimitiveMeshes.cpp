#include "engine/render/PrimitiveMeshes.h"

#include <cmath>
#include <map>
#include <vector>

namespace Engine {
namespace {

struct Builder {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<int> triangles;

    // A quad a, b, c, d in order around its outward normal n.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
        const int base = static_cast<int>(positions.size());
        for (const Vector3& p : {a, b, c, d}) {
            positions.push_back(p);
            normals.push_back(n);
        }
        uvs.insert(uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        // Wind so that cross(b − a, c − a) points along n.
        if (glm::dot(glm::cross(b - a, c - a), n) >= 0.0f)
            triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            triangles.insert(triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }

    std::shared_ptr<Mesh> Finish(const std::string& name) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(positions);
        mesh->SetNormals(normals);
        mesh->SetUVs(0, uvs);
        mesh->SetSubMeshCount(1);
        mesh->SetTriangles(triangles, 0);
        mesh->RecalculateBounds();
        return mesh;
    }
};

std::shared_ptr<Mesh> MakePlane() {
    Builder b;
    b.Quad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> MakeCube() {
    Builder b;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            Vector3 n(0.0f), u(0.0f), v(0.0f);
            n[axis] = sign;
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            const Vector3 c = n * h;
            b.Quad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    return b.Finish("Cube");
}

// A sphere of radius 0.5 whose two halves sit `halfHeight` above and below the centre, joined by
// a straight band: the sphere when halfHeight is 0, the capsule when it is 0.5.
std::shared_ptr<Mesh> MakeRounded(const std::string& name, float halfHeight) {
    constexpr int Slices = 24;
    constexpr int Stacks = 16;  // even: the equator is a ring
    // A capsule repeats the equator ring, once on each half, so the band between them is straight.
    const int rings = halfHeight > 0.0f ? Stacks + 2 : Stacks + 1;
    Builder b;
    for (int k = 0; k < rings; ++k) {
        const bool top = k <= Stacks / 2;
        const int i = top || rings == Stacks + 1 ? k : k - 1;
        const float phi = Math::Pi * static_cast<float>(i) / Stacks;  // from the top
        const float y = std::cos(phi), r = std::sin(phi);
        const float offset = top ? halfHeight : -halfHeight;
        for (int j = 0; j <= Slices; ++j) {
            const float theta = 2.0f * Math::Pi * static_cast<float>(j) / Slices;
            const Vector3 n(r * std::cos(theta), y, r * std::sin(theta));
            b.positions.push_back(n * 0.5f + Vector3(0, offset, 0));
            b.normals.push_back(n);
            b.uvs.emplace_back(static_cast<float>(j) / Slices, 1.0f - static_cast<float>(k) / (rings - 1));
        }
    }
    const auto at = [](int k, int j) { return k * (Slices + 1) + j; };
    const auto addTriangle = [&b](int p, int q, int r) {
        const Vector3 n = glm::cross(b.positions[q] - b.positions[p], b.positions[r] - b.positions[p]);
        if (glm::dot(n, n) == 0.0f) return;  // at a pole
        if (glm::dot(n, b.normals[p] + b.normals[q] + b.normals[r]) >= 0.0f) b.triangles.insert(b.triangles.end(), {p, q, r});
        else b.triangles.insert(b.triangles.end(), {p, r, q});
    };
    for (int k = 0; k + 1 < rings; ++k)
        for (int j = 0; j < Slices; ++j) {
            addTriangle(at(k, j), at(k, j + 1), at(k + 1, j));
            addTriangle(at(k, j + 1), at(k + 1, j + 1), at(k + 1, j));
        }
    return b.Finish(name);
}

}  // namespace

std::shared_ptr<Mesh> PrimitiveMeshes::Get(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Mesh>> meshes;
    if (auto it = meshes.find(name); it != meshes.end()) return it->second;
    std::shared_ptr<Mesh> mesh;
    if (name == "Plane") mesh = MakePlane();
    else if (name == "Cube") mesh = MakeCube();
    else if (name == "Sphere") mesh = MakeRounded("Sphere", 0.0f);
    else if (name == "Capsule") mesh = MakeRounded("Capsule", 0.5f);
    if (mesh) meshes[name] = mesh;
    return mesh;
}

}  // namespace Engine
