/*
 * Uploads RGBA8 pictures as mipmapped textures and owns the GL name, which is created on the first
 * Upload and reused by later ones.
 */
#include "engine/render/gl/GlTexture.h"

#include <algorithm>
#include <vector>

namespace Engine::Gl {

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        // The texture held so far is freed before the other's name is taken over.
        if (id) glDeleteTextures(1, &id);
        id = other.id;
        other.id = 0;
    }
    return *this;
}

Texture::~Texture() {
    if (id) glDeleteTextures(1, &id);
}

void Texture::Upload(int width, int height, std::span<const std::uint8_t> rgba) {
    if (!id) glGenTextures(1, &id);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(rgba.size());
    // For a height of 3, row 0 goes to row 2 and row 2 to row 0. `rgba` must hold at least width ×
    // height × 4 bytes.
    for (int r = 0; r < height; ++r)
        std::copy_n(rgba.data() + static_cast<std::size_t>(r) * row, row,
                    bottomUp.data() + static_cast<std::size_t>(height - 1 - r) * row);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // Mipmaps derive from level 0, so they are rebuilt after each upload.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Texture::Bind(int unit) const {
    // The chosen unit stays active after the call, so later texture binds affect it.
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id);
}

}  // namespace Engine::Gl
