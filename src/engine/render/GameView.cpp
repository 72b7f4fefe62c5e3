/*
 * Opens the window first and the renderer second, then registers one service that polls window
 * events and one that draws a frame. The destructor takes both out of the frame loop. A frame is
 * the scene, then the interface over it, then the buffer swap that shows them.
 */
#include "engine/render/GameView.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace Engine {

std::unique_ptr<GameView> GameView::Open(const WindowOptions& options, std::string& error) {
    std::unique_ptr<GameView> view(new GameView());
    view->window = Window::Open(options, error);
    if (!view->window) return nullptr;
    if (!view->renderer.Initialize(error)) return nullptr;
    Log::Info("Renderer: " + view->window->Description());
    // The services capture the object's own address, which stays the same when the unique_ptr
    // moves to the caller.
    GameView* self = view.get();
    view->inputEntry = Application::AddEngineService(FramePhase::Input, "window events", [self] { self->window->PollEvents(); });
    view->renderEntry = Application::AddEngineService(FramePhase::Render, "renderer", [self] { self->RenderFrame(); });
    return view;
}

GameView::~GameView() {
    // An entry still at 0 was not registered, as when Open returned early.
    if (inputEntry) Application::Remove(inputEntry);
    if (renderEntry) Application::Remove(renderEntry);
}

void GameView::RenderFrame() {
    const LetterboxArea& a = window->Area();
    renderer.Render(Camera::Main(), Viewport{a.x, a.y, a.width, a.height});
    renderer.RenderInterface(Canvas::BuildScreenDrawList());
    window->SwapBuffers();
}

}  // namespace Engine
