/*
 * Creates and releases the framebuffers for colour and shadow rendering. A ColorTarget is drawn
 * into through renderbuffers, which cannot be sampled, so Resolve copies the colour into a texture
 * afterwards. The order is Ensure, Bind, draw, Resolve. A DepthTarget draws straight into its
 * depth texture and needs no such copy. Both keep their objects until Ensure is given different
 * parameters, and Ensure leaves the default framebuffer bound whenever it rebuilds.
 */
#include "engine/render/gl/GlTarget.h"

namespace Engine::Gl {
namespace {

// A render buffer of `format` at `attachment` of the bound framebuffer; multisampled above 1.
GLuint AttachRenderbuffer(GLenum format, GLenum attachment, int w, int h, int samples) {
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    // A sample count of 0 requests ordinary single-sampled storage, so 1 becomes 0 while 4 stays
    // 4.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, format, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
    return buffer;
}

}  // namespace

GLuint NewClampedTexture(GLint internalFormat, int w, int h, GLenum format, GLenum type, const void* data) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, type, data);
    // Only level 0 exists, and GL's default minifying filter expects mipmaps; without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

bool ColorTarget::Ensure(int w, int h, int s) {
    // A failed attempt leaves the sizes set but `framebuffer` at 0, so asking again for the same
    // values builds again instead of reporting success.
    if (w == width && h == height && s == samples && framebuffer) return true;
    Release();
    width = w;
    height = h;
    samples = s;

    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    colorBuffer = AttachRenderbuffer(GL_RGBA8, GL_COLOR_ATTACHMENT0, w, h, s);
    depthBuffer = AttachRenderbuffer(GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT, w, h, s);
    // Checks the framebuffer bound at this moment, so it must run before the resolve framebuffer
    // is bound.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    resolvedTexture = NewClampedTexture(GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE);
    glGenFramebuffers(1, &resolvedFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, resolvedFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolvedTexture, 0);
    const bool resolvedComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete || !resolvedComplete) {
        Release();
        return false;
    }
    return true;
}

void ColorTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
}

void ColorTarget::Resolve() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedFramebuffer);
    // Source and destination rectangles are equal because a multisampled blit cannot scale. Depth
    // is not copied.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Zeroing the names makes a second call harmless and tells Ensure that nothing exists.
void ColorTarget::Release() {
    if (resolvedFramebuffer) glDeleteFramebuffers(1, &resolvedFramebuffer);
    if (resolvedTexture) glDeleteTextures(1, &resolvedTexture);
    if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
    if (colorBuffer) glDeleteRenderbuffers(1, &colorBuffer);
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    framebuffer = colorBuffer = depthBuffer = resolvedFramebuffer = resolvedTexture = 0;
}

void DepthTarget::Ensure(int s) {
    if (s == size && framebuffer) return;
    Release();
    size = s;
    texture = NewClampedTexture(GL_DEPTH_COMPONENT24, s, s, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    // Sampling now returns a comparison result instead of the depth: a reference of 0.4 against a
    // stored 0.5 passes, 0.6 fails.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so colour output and reading are switched off. The setting
    // belongs to this framebuffer and is made once, while it is bound.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void DepthTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The viewport is global state, so whoever draws next into another target has to set its own.
    glViewport(0, 0, size, size);
}

void DepthTarget::Release() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (texture) glDeleteTextures(1, &texture);
    framebuffer = texture = 0;
}

}  // namespace Engine::Gl
