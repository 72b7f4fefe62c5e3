/*
 * Turns the window and screenshot options of the play command into settings, and those settings
 * into a game view or into headless play. Read takes one argument at a time and fills the option
 * fields; CheckCombination can judge them only once the whole command line has been read, since an
 * option may come before or after the one it conflicts with. Open then settles the safe area, the
 * display and the window, and answers null when play goes on without a picture. WriteScreenshot
 * needs the view that Open returned and reports the saved picture as one JSON line.
 */
#include "app/PlayView.h"

#include <charconv>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

namespace {

// Both numbers must use up all the text on their side of the first x. For "540x960" the first
// parse has to stop at offset 3 and the second at the end; "540x960x2" fails because the second
// parse stops at the next x, and "x960" fails because there are no digits for the width. The
// outputs may already be changed when this returns false, so callers use them only on true.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    const char* begin = text.data();
    const auto [endW, errorW] = std::from_chars(begin, begin + x, width);
    const auto [endH, errorH] = std::from_chars(begin + x + 1, begin + text.size(), height);
    return errorW == std::errc() && errorH == std::errc() && endW == begin + x && endH == begin + text.size() &&
           width >= 16 && height >= 16 && width <= 16384 && height <= 16384;
}

}  // namespace

// Three outcomes share one return value: true for an option taken, false for one whose value is
// unusable, and nullopt for an argument that belongs to someone else. The assignments in the first
// three returns set the flag and yield true at once.
std::optional<bool> PlayViewOptions::Read(const std::vector<std::string>& args, std::size_t& index, std::ostream& err) {
    if (args[index] == "--headless") return headless = true;
    if (args[index] == "--windowed") return windowed = true;
    if (args[index] == "--fullscreen") return fullscreen = true;
    std::optional<CommandLine::OptionValue> option;
    if ((option = CommandLine::ReadOption(args, index, "--resolution"))) {
        int width = 0, height = 0;
        // The missing check comes first, so the size is parsed only when a value was given, and
        // the field is set only after both numbers have passed.
        if (option->missing || !ParseSize(option->value, width, height)) {
            err << "starcut play: --resolution needs WIDTHxHEIGHT, such as 540x960 (16 to 16384 each)\n";
            return false;
        }
        resolution = std::pair(width, height);
        return true;
    }
    if ((option = CommandLine::ReadOption(args, index, "--device-profile"))) {
        // A missing value and an unknown name both leave this empty and end in the same message.
        // When the option is repeated, the last one counts.
        deviceProfile = option->missing ? std::nullopt : Engine::DeviceProfile::Find(option->value);
        if (!deviceProfile) {
            err << "starcut play: --device-profile needs one of " << Engine::DeviceProfile::Names() << "\n";
            return false;
        }
        return true;
    }
    if ((option = CommandLine::ReadOption(args, index, "--screenshot"))) {
        // The picture is always written as PNG; another extension would mislabel the file.
        const std::string& file = option->value;
        // The shortest name accepted has five characters, such as "a.png". The size test also has
        // to come before the comparison, because size() - 4 would wrap round for a shorter name.
        if (option->missing || file.size() < 5 || file.compare(file.size() - 4, 4, ".png") != 0) {
            err << "starcut play: --screenshot needs a file name ending in .png\n";
            return false;
        }
        screenshot = option->value;
        return true;
    }
    if ((option = CommandLine::ReadOption(args, index, "--show"))) {
        std::string error;
        // The error text stays empty when the value is missing altogether, so the message adds its
        // bracketed reason only when Parse has given one.
        show = option->missing ? std::nullopt : ShownWidgets::Parse(option->value, error);
        if (!show) {
            std::string names;
            for (const std::string& name : ShownWidgets::Names()) names += (names.empty() ? "" : ", ") + name;
            err << "starcut play: --show needs a comma-separated list of " << names
                << (error.empty() ? "" : " (" + error + ")") << "\n";
            return false;
        }
        return true;
    }
    if ((option = CommandLine::ReadOption(args, index, "--frames"))) {
        long value = 0;
        const std::string& text = option->value;
        // from_chars stops at the first character that is not part of the number, so "60f" parses
        // as 60 but leaves the end pointer before the f, and the comparison with the end of the
        // text rejects it.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (option->missing || error != std::errc() || end != text.data() + text.size() || value < 1) {
            err << "starcut play: --frames needs a whole number of at least 1\n";
            return false;
        }
        frames = value;
        return true;
    }
    return std::nullopt;
}

bool PlayViewOptions::CheckCombination(std::ostream& err) const {
    const char* problem = nullptr;
    // Only the first problem found is reported. Asking for --headless together with --screenshot
    // passes, because a screenshot alone is not interactive; --resolution beside --device-profile
    // passes too if a picture is wanted, and then the explicit size wins.
    if (windowed && fullscreen) problem = "--windowed and --fullscreen exclude each other";
    else if (headless && Interactive()) problem = "--headless excludes --windowed and --fullscreen";
    else if (frames && !screenshot) problem = "--frames counts the frames before a --screenshot; give one";
    else if (resolution && !WantsPicture())
        problem = "--resolution sizes a window or a screenshot; give --windowed, --fullscreen or --screenshot";
    if (problem) err << "starcut play: " << problem << "\n";
    return problem == nullptr;
}

std::pair<int, int> PlayViewOptions::WindowSize() const {
    if (resolution) return *resolution;
    if (deviceProfile) return {deviceProfile->width, deviceProfile->height};
    return {540, 960};
}

std::unique_ptr<Engine::GameView> PlayView::Open(const PlayViewOptions& options, std::ostream& err, bool& fatal) {
    // Cleared first, so that the caller can tell the null of a headless run from the null of a
    // failure that has to end the command.
    fatal = false;
    // Headless, or until a window says otherwise: the profile's insets on the reference screen.
    if (options.deviceProfile)
        Engine::Screen::SetSafeArea(options.deviceProfile->SafeArea(Engine::Screen::Width(), Engine::Screen::Height()));
    if (!options.WantsPicture()) return nullptr;
    // Only the presence of the variables counts: one that is set to an empty string still passes
    // as a display.
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    // Without a display SDL would fall back to its invisible offscreen window, which nobody can
    // play in or close: a person asking for a window gets the headless game instead.
    if (options.Interactive() && !display && !std::getenv("SDL_VIDEODRIVER")) {
        const std::string why = "no display (DISPLAY and WAYLAND_DISPLAY are unset); playing headless";
        err << "starcut play: " << why << "\n";
        Engine::Log::Info("starcut play: " + why);  // the terminal has had the line above
        return nullptr;
    }
    // A screenshot needs no display: Mesa renders into SDL's invisible offscreen window.
    if (options.screenshot && !options.Interactive() && !display && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // A run that only takes a screenshot gets a hidden window; --windowed or --fullscreen makes it
    // visible even when a screenshot is wanted as well.
    Engine::WindowOptions window;
    std::tie(window.width, window.height) = options.WindowSize();
    window.deviceProfile = options.deviceProfile;
    window.fullscreen = options.fullscreen;
    window.hidden = !options.Interactive();
    std::string error;
    auto view = Engine::GameView::Open(window, error);
    if (view) return view;
    // Only a run whose sole purpose is the screenshot fails here. With --windowed and --screenshot
    // together, a window that cannot be opened still leads to headless play.
    if (options.screenshot && !options.Interactive()) {
        err << "starcut play: cannot render the screenshot: " << error << "\n";
        fatal = true;
    } else {
        err << "starcut play: no window (" << error << "); playing headless\n";
        Engine::Log::Info("starcut play: no window (" + error + "); playing headless");
    }
    return nullptr;
}

bool PlayView::WriteScreenshot(Engine::GameView& view, const std::string& file, std::ostream& out, std::ostream& err) {
    // The picture is taken before anything is printed, and the JSON line follows only after the
    // file has been written, so a line on out means that the PNG was saved.
    const Engine::Picture picture = view.Screenshot();
    std::string error;
    if (!picture.WritePng(file, error)) {
        err << "starcut play: " << error << "\n";
        return false;
    }
    nlohmann::ordered_json line;
    line["screenshot"] = file;
    line["width"] = picture.width;
    line["height"] = picture.height;
    line["drawCalls"] = view.Renderer().LastFrame().drawCalls;
    line["uiDrawCalls"] = view.Renderer().LastFrame().uiDrawCalls;
    out << line.dump() << "\n";
    return true;
}
