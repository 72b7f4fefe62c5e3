#pragma once
// A colour texture for materials: RGBA8 with mipmaps, repeating, filtered trilinearly.

#include <cstdint>
#include <span>

#include <epoxy/gl.h>

namespace Engine::Gl {

class Texture {
public:
    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&& other) noexcept : id(other.id) { other.id = 0; }
    Texture& operator=(Texture&& other) noexcept;
    ~Texture();

    // `rgba` has the top row first; it is stored bottom row first, so texture coordinate (0, 0)
    // is the picture's lower-left corner.
    void Upload(int width, int height, std::span<const std::uint8_t> rgba);
    void Bind(int unit) const;
    GLuint Id() const { return id; }

private:
    GLuint id = 0;
};

}  // namespace Engine::Gl
