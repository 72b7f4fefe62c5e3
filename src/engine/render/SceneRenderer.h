#pragma once
// Draws the live world as a camera sees it: shadow maps of the directional light, the mesh
// renderers (lit, unlit, particle materials), the line renderers, all into an off-screen
// target at the render size × the pipeline's render scale with its MSAA samples, then the
// colour-grading pass into the window's letterboxed area, and over it the interface (which the
// grading never greys). Needs a current OpenGL 3.3 core (or
// OpenGL ES 3.0) context; nothing else in the engine calls OpenGL.

#include <memory>
#include <optional>
#include <string>

#include "engine/render/Picture.h"
#include "engine/ui/UiMesh.h"

namespace Engine {

class Camera;

// The part of the window's framebuffer the picture goes into; the rest is black bars.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

class SceneRenderer {
public:
    struct FrameStats {
        int drawCalls = 0;
        int meshUploads = 0;
        int indexUploads = 0;  // mesh uploads that sent the index list too
        int textureUploads = 0;
        int targetWidth = 0;   // the off-screen target
        int targetHeight = 0;
        int samples = 1;
        int shadowCascades = 0;
        int uiDrawCalls = 0;   // the interface's, not counted in drawCalls
        int glErrors = 0;      // errors OpenGL reported during the frame
    };

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Checks the context and builds the programs; false with the reason when this context
    // cannot draw the game (no GL 3.3, a shader that does not compile).
    bool Initialize(std::string& error);
    bool Initialized() const;

    // One frame: the world through `camera` (nothing but the background when null).
    void Render(Camera* camera, const Viewport& viewport);
    // The interface over the picture Render left in the viewport: `list` is in screen pixels.
    void RenderInterface(const UiDrawList& list);
    // The window's framebuffer area last drawn, as it is on screen. The last frame's graded
    // picture and interface are drawn there again first: after a buffer swap the window's back
    // buffer holds nothing defined.
    Picture ReadPicture();
    // The off-screen picture of the last frame before colour grading, at its own size.
    Picture ReadTarget() const;

    const FrameStats& LastFrame() const;
    // GPU buffer (re)allocations so far: steady scenes add none per frame.
    int BufferAllocations() const;
    // Interface texture uploads so far: a steady interface adds none per frame.
    int UiTextureUploads() const;

private:
    // The colour-grading pass from the off-screen target into the window's area.
    void Present();

    struct State;
    std::unique_ptr<State> state;
};

}  // namespace Engine
