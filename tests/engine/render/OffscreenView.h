#pragma once
// A hidden window that Mesa renders on the test's own thread (no display needed, and no driver
// thread alive when the leak check runs); null, with the reason, where nothing can render.

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/GameView.h"

inline std::unique_ptr<Engine::GameView> OpenOffscreenView(int width, int height, std::string& error) {
    setenv("LP_NUM_THREADS", "0", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return Engine::GameView::Open({.width = width, .height = height, .hidden = true}, error);
}
