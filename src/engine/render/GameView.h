#pragma once
// The picture of the running game: a window, the renderer drawing into it, and their places in
// the frame loop (window events at the start of the Input phase, the frame in the Render phase).
// Open fails with a reason, never a crash, when there is no display, no OpenGL 3.3 or a shader
// does not build; callers then run headless.

#include <memory>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/Picture.h"
#include "engine/render/SceneRenderer.h"

namespace Engine {

class GameView {
public:
    static std::unique_ptr<GameView> Open(const WindowOptions& options, std::string& error);
    ~GameView();
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    // Draws the scene's main camera and the interface the late services built, and shows them
    // (the Render phase does this every frame).
    void RenderFrame();
    // What the window shows after the last frame.
    Picture Screenshot() { return renderer.ReadPicture(); }

    SceneRenderer& Renderer() { return renderer; }
    Engine::Window& Window() { return *window; }

private:
    GameView() = default;

    std::unique_ptr<Engine::Window> window;
    SceneRenderer renderer;
    int inputEntry = 0;
    int renderEntry = 0;
};

}  // namespace Engine
