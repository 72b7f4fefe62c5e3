#pragma once
// Draws the interface over the finished picture: the screen's UI draw list (screen pixels, one
// command per texture run, in drawing order) alpha-blended into the viewport. Each UiTexture is
// uploaded on first use and again only when its version changes; the GPU copy of a texture
// nothing holds any more is released on the next frame. Needs the renderer's OpenGL context.

#include <memory>
#include <string>

#include "engine/ui/UiMesh.h"

namespace Engine {

struct Viewport;

class UiPass {
public:
    UiPass();
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    // Builds the program; false with the reason when it does not compile.
    bool Initialize(std::string& error);
    // `screenWidth` × `screenHeight` is the pixel space of the list; it maps onto the viewport.
    // Returns the draw calls made.
    int Render(const UiDrawList& list, const Viewport& viewport, int screenWidth, int screenHeight);
    // Textures held on the GPU now.
    int TextureCount() const;
    // Texture uploads so far: a steady interface adds none per frame.
    int TextureUploads() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace Engine
