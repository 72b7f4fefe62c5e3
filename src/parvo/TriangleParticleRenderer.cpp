/*
 * Turns arrays of particle centres, colours and radii into a triangle mesh and hands it to the
 * renderer. ManualStart comes first: it builds the mesh through InitMesh and gives the renderer
 * its own material copy. After that, one of the ManualUpdate overloads runs per frame, setting the
 * camera-dependent shader scale, uploading the vertices and moving the object onto the camera. The
 * enabled flag of the renderer is the single visibility state, and a hidden renderer skips the
 * whole update.
 */
#include "parvo/TriangleParticleRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace Parvo {

using Engine::Vector3;

void TriangleParticleRenderer::ManualStart(std::span<const Vector3> worldPositions, std::span<const Engine::Color32> colors,
                                           std::span<const float> radii, const Engine::Bounds& bounds,
                                           std::shared_ptr<Engine::Material> overrideMaterial) {
    // An empty start changes nothing: no mesh is built and the renderer keeps its enabled state.
    if (worldPositions.empty()) return;
    InitMesh(worldPositions, colors, radii, bounds);
    Engine::MeshRenderer* r = renderer.Get();
    std::shared_ptr<Engine::Material> chosen = overrideMaterial ? overrideMaterial : (r ? r->SharedMaterial() : nullptr);
    // On a restart without an override, the renderer already holds the copy made earlier, so the
    // comparison avoids copying the copy. Working on a copy keeps _ScaleFactor out of the source
    // material.
    if (chosen && chosen != material) {
        material = std::make_shared<Engine::Material>(*chosen);
        material->SetName(chosen->Name() + "_copied");
        if (r) r->SetSharedMaterial(material);
    }
    if (r) r->SetEnabled(true);
}

void TriangleParticleRenderer::InitMesh(std::span<const Vector3> worldPositions, std::span<const Engine::Color32> colors,
                                        std::span<const float> radii, const Engine::Bounds& bounds) {
    // Particles past MaxParticles are dropped: 65535 / 3 = 21845 particles give indices up to
    // 65534, which still fit in 16 bits.
    const std::size_t n = std::min<std::size_t>(worldPositions.size(), MaxParticles);
    const bool existed = mesh != nullptr;
    if (!mesh) {
        mesh = std::make_shared<Engine::Mesh>("TriangleParticleRenderer");
        mesh->MarkDynamic();
        if (Engine::MeshFilter* filter = meshFilter.Get()) filter->SetSharedMesh(mesh);
        mesh->SetBounds(bounds);
    }
    bool reallocated = false;
    // The buffers are sized exactly for the count: 100 particles need 300 vertices, so 7200 bytes
    // and 300 indices.
    if (vertexBytes.size() != 3 * n * sizeof(Vertex)) {
        vertexBytes.assign(3 * n * sizeof(Vertex), std::byte{0});
        reallocated = true;
    }
    if (indices.size() != 3 * n) {
        indices.resize(3 * n);
        reallocated = true;
    }
    // With an existing mesh and an unchanged particle count the layout and indices still fit, so
    // the arrays are not read here; they reach the mesh with the next ManualUpdate.
    if (!reallocated && existed) return;

    using Engine::VertexAttribute;
    using Engine::VertexAttributeFormat;
    // Must match Vertex byte for byte: the position's fourth float is the radius, and the normal's
    // four bytes carry the corner mark.
    const Engine::VertexAttributeDescriptor layout[] = {
        {VertexAttribute::Position, VertexAttributeFormat::Float32, 4, 0},
        {VertexAttribute::Normal, VertexAttributeFormat::UNorm8, 4, 0},
        {VertexAttribute::Color, VertexAttributeFormat::UNorm8, 4, 0},
    };
    mesh->SetVertexBufferParams(static_cast<int>(3 * n), layout);
    mesh->SetIndexBufferParams(static_cast<int>(3 * n), Engine::IndexFormat::UInt16);
    // No vertex is shared between triangles, so the indices simply count up.
    for (std::size_t i = 0; i < 3 * n; ++i) indices[i] = static_cast<std::uint16_t>(i);
    mesh->SetIndexBufferData(std::span<const std::uint16_t>(indices));
    Engine::SubMeshDescriptor all;
    all.indexStart = 0;
    all.indexCount = static_cast<int>(3 * n);
    mesh->SetSubMeshCount(1);
    mesh->SetSubMesh(0, all, Engine::MeshUpdateDontValidateIndices | Engine::MeshUpdateDontRecalculateBounds);
    UpdateVertices(worldPositions, colors, radii);
    ApplyToMesh();
}

void TriangleParticleRenderer::UpdateVertices(std::span<const Vector3> worldPositions, std::span<const Engine::Color32> colors,
                                              std::span<const float> radii) {
    // The shortest input sets the count; slots beyond it keep the bytes they had.
    const std::size_t n = std::min({ParticleCapacity(), worldPositions.size(), colors.size(), radii.size()});
    Vertex* v = VertexData();
    for (std::size_t k = 0; k < n; ++k, v += 3) WriteParticle(v, worldPositions[k], radii[k], colors[k]);
}

void TriangleParticleRenderer::ApplyToMesh() {
    if (!mesh || vertexBytes.empty()) return;
    // The filled buffer goes to the mesh; the one coming back holds the previous frame, which
    // the next fill overwrites whole.
    mesh->SwapVertexBufferData(vertexBytes, 0, Engine::MeshUpdateDontValidateIndices | Engine::MeshUpdateDontRecalculateBounds);
}

void TriangleParticleRenderer::UpdateMaterial() {
    const Engine::Camera* c = camera.Get();
    if (!material || !c) return;
    // Half the target height over the tangent of half the view angle gives pixels per world unit
    // at depth 1. At 90 degrees and 1080 pixels that is 540 / 1 = 540.
    const float t = std::tan(c->FieldOfView() * Engine::Math::Deg2Rad * 0.5f);
    material->SetFloat("_ScaleFactor", 0.5f * static_cast<float>(c->TargetTextureHeight()) / t);
}

void TriangleParticleRenderer::UpdateTransform() {
    const Engine::Camera* c = camera.Get();
    if (!c) return;
    Engine::Transform& own = GetTransform();
    const Engine::Transform& from = c->GetTransform();
    own.SetPositionAndRotation(from.Position(), from.Rotation());
    own.SetLocalScale(from.LocalScale());
}

void TriangleParticleRenderer::ManualUpdate(std::span<const Vector3> worldPositions, std::span<const Engine::Color32> colors,
                                            std::span<const float> radii) {
    if (!Visible() || worldPositions.empty()) return;
    UpdateMaterial();
    UpdateVertices(worldPositions, colors, radii);
    ApplyToMesh();
    UpdateTransform();
}

// The caller must have filled VertexData since the last upload, because each upload swaps the
// buffers.
void TriangleParticleRenderer::ManualUpdate() {
    if (!Visible()) return;
    UpdateMaterial();
    ApplyToMesh();
    UpdateTransform();
}

void TriangleParticleRenderer::Show() {
    if (Engine::MeshRenderer* r = renderer.Get()) r->SetEnabled(true);
}

void TriangleParticleRenderer::Hide() {
    if (Engine::MeshRenderer* r = renderer.Get()) r->SetEnabled(false);
}

bool TriangleParticleRenderer::Visible() const {
    const Engine::MeshRenderer* r = renderer.Get();
    // A missing renderer counts as hidden, which also stops both updates.
    return r && r->Enabled();
}

void TriangleParticleRenderer::SetBounds(const Engine::Bounds& bounds) {
    if (mesh) mesh->SetBounds(bounds);
}

Engine::Bounds TriangleParticleRenderer::CalcBounds(float maxDepth) const {
    const Engine::Camera* c = camera.Get();
    if (!c) return {};
    const float t = std::tan(c->FieldOfView() * Engine::Math::Deg2Rad * 0.5f);
    const float nearDepth = c->NearClipPlane();
    // Centre and half sizes, with width and height taken at the far end, where the view is widest.
    // For a 90 degree view, aspect 2, near 1 and maxDepth 11, the centre is at z = 6 and the half
    // sizes are 22, 11 and 5.
    return {Vector3(0.0f, 0.0f, (nearDepth + maxDepth) * 0.5f),
            Vector3(t * maxDepth * c->WidthOverHeight(), t * maxDepth, (maxDepth - nearDepth) * 0.5f)};
}

}  // namespace Parvo
