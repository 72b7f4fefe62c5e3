#pragma once
// The picture side of `starcut play`: the window options, opening the game view before the game
// scene exists (so window events come first in the frame), the screenshot after N frames, and
// what happens when no window can be had.

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/ShownWidgets.h"
#include "engine/render/GameView.h"

struct PlayViewOptions {
    bool headless = false;                 // --headless: no window (the default without a picture)
    bool windowed = false;                 // --windowed: a window, the real clock, the mouse
    bool fullscreen = false;               // --fullscreen: the same, filling the screen
    std::optional<std::pair<int, int>> resolution;  // --resolution WxH, logical pixels
    std::optional<Engine::DeviceProfile> deviceProfile;  // --device-profile NAME: a phone's size and insets
    std::optional<std::string> screenshot; // --screenshot FILE.png: render offscreen, write it, exit
    std::optional<long> frames;            // --frames N: frames before the screenshot
    std::optional<ShownWidgets> show;      // --show NAME,...: interface screens opened at the start

    bool WantsPicture() const { return windowed || fullscreen || screenshot.has_value(); }
    // A person at a visible window, on the real clock (a screenshot then shows the window's last
    // frame when it closes, or after --frames N).
    bool Interactive() const { return windowed || fullscreen; }
    // Frames before a screenshot ends the run; none for a window that runs until it is closed.
    std::optional<long> FrameLimit() const {
        if (!screenshot) return std::nullopt;
        return frames ? frames : Interactive() ? std::nullopt : std::optional<long>(60);
    }
    // The window's logical size: --resolution, else the device profile's, else 540 × 960.
    std::pair<int, int> WindowSize() const;

    // Reads one window option at args[index]; nullopt when args[index] is none of them, false
    // (with a line on err) when its value is unusable.
    std::optional<bool> Read(const std::vector<std::string>& args, std::size_t& index, std::ostream& err);
    // False (with a line on err) when the options read contradict each other or one of them
    // would do nothing: an option that is quietly ignored looks to its user as if it worked.
    bool CheckCombination(std::ostream& err) const;
};

class PlayView {
public:
    // Null when no picture was asked for, or when the window could not be made; `fatal` is set
    // when that failure must end the command (a screenshot cannot be taken headless), otherwise a
    // line on err says that play goes on headless. A device profile shapes the safe area either
    // way (headless: of the reference screen).
    static std::unique_ptr<Engine::GameView> Open(const PlayViewOptions& options, std::ostream& err, bool& fatal);
    // Writes the picture the window shows now; false with a line on err.
    static bool WriteScreenshot(Engine::GameView& view, const std::string& file, std::ostream& out, std::ostream& err);
};
