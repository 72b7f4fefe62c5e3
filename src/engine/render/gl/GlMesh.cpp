/*
 * Owns one vertex array object with its vertex and index buffers, and uploads to and draws from
 * them. SetVertices and SetIndices record the sizes they store, and the two draw methods check
 * their ranges against those records, so data must be set before a draw does anything. An upload
 * of unchanged size rewrites the buffer in place. Constructor, destructor and methods all call GL,
 * so the context must be current throughout the object's life.
 */
#include "engine/render/gl/GlMesh.h"

namespace Engine::Gl {

GpuMesh::GpuMesh() {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
}

GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &ebo);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

void GpuMesh::SetVertices(std::span<const std::byte> data, std::size_t vertexStride,
                          const std::vector<VertexAttributeLayout>& attributes, bool dynamic) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // A new size reallocates under the same buffer name, so attribute pointers set earlier remain
    // valid. `dynamic` has an effect only here; a rewrite in place keeps the earlier usage hint.
    if (data.size() != vertexBytes) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(), dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        vertexBytes = data.size();
        ++allocations;
    } else if (!data.empty()) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size()), data.data());
    }
    bool sameLayout = vertexStride == stride && attributes.size() == layout.size();
    for (std::size_t i = 0; sameLayout && i < attributes.size(); ++i)
        sameLayout = attributes[i].slot == layout[i].slot && attributes[i].components == layout[i].components &&
                     attributes[i].type == layout[i].type && attributes[i].normalized == layout[i].normalized &&
                     attributes[i].offset == layout[i].offset;
    if (!sameLayout) {
        // Clears all four fixed slots first, so that an attribute missing from the new layout is
        // no longer read from the buffer.
        for (GLuint slot = 0; slot < 4; ++slot) glDisableVertexAttribArray(slot);
        for (const VertexAttributeLayout& a : attributes) {
            glEnableVertexAttribArray(a.slot);
            glVertexAttribPointer(a.slot, a.components, a.type, a.normalized ? GL_TRUE : GL_FALSE,
                                  static_cast<GLsizei>(vertexStride), reinterpret_cast<const void*>(a.offset));
        }
        stride = vertexStride;
        layout = attributes;
    }
    glBindVertexArray(0);
}

void GpuMesh::SetIndices(std::span<const std::uint32_t> indices) {
    glBindVertexArray(vao);
    // The element buffer binding is stored in the vertex array, so the vertex array has to be
    // bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    const auto bytes = static_cast<GLsizeiptr>(indices.size_bytes());
    if (indices.size() != indexCount) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, indices.data(), GL_STATIC_DRAW);
        indexCount = indices.size();
        ++allocations;
    } else if (!indices.empty()) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, bytes, indices.data());
    }
    glBindVertexArray(0);
}

void GpuMesh::Draw(GLenum mode, std::size_t indexStart, std::size_t count) const {
    // With 36 indices, start 30 and count 6 is drawn, but count 12 would reach 42 and is skipped.
    if (count == 0 || indexStart + count > indexCount) return;
    glBindVertexArray(vao);
    glDrawElements(mode, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(indexStart * sizeof(std::uint32_t)));
}

void GpuMesh::DrawArrays(GLenum mode, std::size_t first, std::size_t count) const {
    // A zero stride means no vertices were set yet. With 96 bytes and a stride of 32, first 1 and
    // count 2 just fits.
    if (count == 0 || stride == 0 || (first + count) * stride > vertexBytes) return;
    glBindVertexArray(vao);
    glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
}

}  // namespace Engine::Gl
