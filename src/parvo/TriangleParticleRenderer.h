#pragma once
// Draws many particles in one draw call: each particle is one triangle of a dynamic mesh whose
// three vertices all carry the particle's world centre, radius and colour plus a corner mark;
// the "Particle" shader expands the triangle into a camera-facing round sprite. The renderer's
// object follows the camera, and the mesh bounds enclose the camera's view, so the particle mesh
// is never culled while anything of it is visible.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Color32.h"
#include "engine/core/Component.h"
#include "engine/core/Mesh.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace Parvo {

class TriangleParticleRenderer : public Engine::Component {
public:
    // The vertex buffer layout: 24 bytes.
    struct Vertex {
        Engine::Vector3 position;
        float radius = 0.0f;
        std::uint8_t normalX = 0, normalY = 0, normalZ = 0, normalW = 0;  // the corner mark
        std::uint8_t colorR = 0, colorG = 0, colorB = 0, colorA = 0;
    };
    static_assert(sizeof(Vertex) == 24 && offsetof(Vertex, radius) == 12 && offsetof(Vertex, normalX) == 16 &&
                  offsetof(Vertex, colorR) == 20);
    // 16-bit indices 0 … 3N − 1.
    static constexpr int MaxParticles = 65535 / 3;

    // Scene data.
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::MeshRenderer> renderer;
    Engine::Ref<Engine::MeshFilter> meshFilter;

    template <class Archive> void Fields(Archive& ar) {
        ar("camera", camera);
        ar("renderer", renderer);
        ar("meshFilter", meshFilter);
    }

    // With at least one position: builds the mesh and takes `overrideMaterial` (or the
    // renderer's shared material) as a private copy named with "_copied", then shows.
    void ManualStart(std::span<const Engine::Vector3> worldPositions, std::span<const Engine::Color32> colors,
                     std::span<const float> radii, const Engine::Bounds& bounds,
                     std::shared_ptr<Engine::Material> overrideMaterial);
    // When visible: material, vertices from the arrays, upload, transform.
    void ManualUpdate(std::span<const Engine::Vector3> worldPositions, std::span<const Engine::Color32> colors,
                      std::span<const float> radii);
    // When visible: material, upload of vertices filled elsewhere, transform.
    void ManualUpdate();

    void Show();
    void Hide();
    bool Visible() const;
    void SetBounds(const Engine::Bounds& bounds);
    // A box in the camera's frame enclosing its view up to `maxDepth`.
    Engine::Bounds CalcBounds(float maxDepth) const;
    Engine::Camera* Camera() const { return camera.Get(); }

    const std::shared_ptr<Engine::Mesh>& ParticleMesh() const { return mesh; }
    const std::shared_ptr<Engine::Material>& ParticleMaterial() const { return material; }

protected:
    void UpdateVertices(std::span<const Engine::Vector3> worldPositions, std::span<const Engine::Color32> colors,
                        std::span<const float> radii);
    // The vertices the next upload hands to the mesh, three per particle; a simulation may write
    // them itself with WriteParticle instead of calling UpdateVertices.
    Vertex* VertexData() { return reinterpret_cast<Vertex*>(vertexBytes.data()); }
    std::size_t ParticleCapacity() const { return vertexBytes.size() / (3 * sizeof(Vertex)); }
    // The three vertices of one particle, whole (corner marks included), so that every byte of
    // a buffer is written and the stores need not read first. Each vertex is two stores: the
    // 16 bytes of centre and radius, and the 8 of corner mark and colour.
    static void WriteParticle(Vertex* three, const Engine::Vector3& position, float radius, Engine::Color32 c) {
        const float head[4] = {position.x, position.y, position.z, radius};
        // Mark and colour bytes as one little-endian word: the mark's byte first.
        const std::uint64_t colour = static_cast<std::uint64_t>(c.r | c.g << 8 | c.b << 16 | static_cast<std::uint32_t>(c.a) << 24) << 32;
        const std::uint64_t tails[3] = {colour | 0xFFu, colour | 0xFF00u, colour | 0xFF0000u};
        static_assert(std::endian::native == std::endian::little, "the vertex bytes are written as little-endian words");
        auto* out = reinterpret_cast<std::byte*>(three);
        for (int corner = 0; corner < 3; ++corner, out += sizeof(Vertex)) {
            std::memcpy(out, head, sizeof head);
            std::memcpy(out + offsetof(Vertex, normalX), &tails[corner], sizeof tails[corner]);
        }
    }

private:
    void InitMesh(std::span<const Engine::Vector3> worldPositions, std::span<const Engine::Color32> colors,
                  std::span<const float> radii, const Engine::Bounds& bounds);
    void UpdateMaterial();
    void ApplyToMesh();
    void UpdateTransform();

    std::shared_ptr<Engine::Mesh> mesh;
    // The buffer being filled; the mesh holds the other one, handed over by swapping, so the
    // renderer reads one while a simulation job writes the other.
    std::vector<std::byte> vertexBytes;
    std::vector<std::uint16_t> indices;
    std::shared_ptr<Engine::Material> material;
};

}  // namespace Parvo
