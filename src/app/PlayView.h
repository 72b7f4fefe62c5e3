#pragma once
// The picture side of `starcut play`: the window options, opening the game view before the game
// scene exists (so window events come first in the frame), the screenshot after N frames, and
// what happens when no window can be had.

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/GameView.h"

struct PlayViewOptions {
    bool windowed = false;                 // --windowed: a window, the real clock, the mouse
    bool fullscreen = false;               // --fullscreen: the same, filling the screen
    int width = 540, height = 960;         // --resolution WxH, logical pixels
    std::optional<std::string> screenshot; // --screenshot FILE.png: render offscreen, write it, exit
    long frames = 60;                      // --frames N: frames before the screenshot

    bool WantsPicture() const { return windowed || fullscreen || screenshot.has_value(); }

    // Reads one window option at args[index]; nullopt when args[index] is none of them, false
    // (with a line on err) when its value is unusable.
    std::optional<bool> Read(const std::vector<std::string>& args, std::size_t& index, std::ostream& err);
};

class PlayView {
public:
    // Null when no picture was asked for, or when the window could not be made; `fatal` is set
    // when that failure must end the command (a screenshot cannot be taken headless), otherwise a
    // line on err says that play goes on headless.
    static std::unique_ptr<Engine::GameView> Open(const PlayViewOptions& options, std::ostream& err, bool& fatal);
    // Writes the picture the window shows now; false with a line on err.
    static bool WriteScreenshot(Engine::GameView& view, const std::string& file, std::ostream& out, std::ostream& err);
};
