#pragma once
// Framebuffers the renderer draws into: a colour target (optionally multisampled, with depth)
// that is resolved into a plain texture, and a depth-only target for shadow maps.

#include <epoxy/gl.h>

namespace Engine::Gl {

// A new 2D texture, left bound, sampled linearly and clamped at its edges; `data` may be null.
GLuint NewClampedTexture(GLint internalFormat, int width, int height, GLenum format, GLenum type,
                         const void* data = nullptr);

class ColorTarget {
public:
    ColorTarget() = default;
    ColorTarget(const ColorTarget&) = delete;
    ColorTarget& operator=(const ColorTarget&) = delete;
    ~ColorTarget() { Release(); }

    // (Re)creates the target when the size or the sample count changed; false when the driver
    // refuses the combination (the caller then asks for fewer samples).
    bool Ensure(int width, int height, int samples);
    void Bind() const;
    // Copies the picture (multisampled or not) into the resolved texture.
    void Resolve() const;
    GLuint ResolvedTexture() const { return resolvedTexture; }
    GLuint ResolvedFramebuffer() const { return resolvedFramebuffer; }
    int Width() const { return width; }
    int Height() const { return height; }
    int Samples() const { return samples; }

private:
    void Release();

    int width = 0, height = 0, samples = 0;
    GLuint framebuffer = 0, colorBuffer = 0, depthBuffer = 0;
    GLuint resolvedFramebuffer = 0, resolvedTexture = 0;
};

class DepthTarget {
public:
    DepthTarget() = default;
    DepthTarget(const DepthTarget&) = delete;
    DepthTarget& operator=(const DepthTarget&) = delete;
    ~DepthTarget() { Release(); }

    void Ensure(int size);
    void Bind() const;
    // A depth texture compared in the shader (sampler2DShadow).
    GLuint Texture() const { return texture; }
    int Size() const { return size; }

private:
    void Release();

    int size = 0;
    GLuint framebuffer = 0, texture = 0;
};

}  // namespace Engine::Gl
