#pragma once
// One vertex array with its vertex and index buffers: interleaved vertices described by
// attributes at the fixed slots (0 position, 1 normal, 2 texture coordinate, 3 colour) and
// 32-bit indices. Re-uploading data of the same size reuses the buffers.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <epoxy/gl.h>

namespace Engine::Gl {

struct VertexAttributeLayout {
    GLuint slot = 0;
    GLint components = 3;
    GLenum type = GL_FLOAT;
    bool normalized = false;
    std::size_t offset = 0;
};

class GpuMesh {
public:
    GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    ~GpuMesh();

    // `dynamic` keeps the vertices in memory meant for frequent rewrites.
    void SetVertices(std::span<const std::byte> data, std::size_t stride, const std::vector<VertexAttributeLayout>& attributes,
                     bool dynamic);
    void SetIndices(std::span<const std::uint32_t> indices);
    // Draws leave the vertex array bound, so that the next draw of the same mesh (a shadow pass
    // after another) needs no switch; every call here binds its own array before using it.
    void Draw(GLenum mode, std::size_t indexStart, std::size_t indexCount) const;
    // Draws vertices in order, without indices.
    void DrawArrays(GLenum mode, std::size_t first, std::size_t count) const;

    // How often each buffer was (re)allocated rather than rewritten in place.
    int Allocations() const { return allocations; }

private:
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::size_t vertexBytes = 0, indexCount = 0;
    std::size_t stride = 0;
    std::vector<VertexAttributeLayout> layout;
    int allocations = 0;
};

}  // namespace Engine::Gl
