#pragma once
// `starcut play --show NAME,...`: interface screens opened on the game's screen as soon as the
// first level is up, so that a screenshot (or a person at the window) sees them without playing
// there. Names: "level-number" (the level number, also on the first level), "level-complete"
// (the banner, popping in), "debug-menu", "fps-view", "review" (the store-review sheet, as the
// debug menu's button asks for it), "interstitial" (a full-screen ad, once one has loaded) and
// "no-connection" (the no-connection window, which the game never creates; it closes at its first
// check that finds a network).

#include <optional>
#include <string>
#include <vector>

class Main;

class ShownWidgets {
public:
    static const std::vector<std::string>& Names();
    // The names of a comma-separated list; nullopt (with the unknown name in `error`) otherwise.
    static std::optional<ShownWidgets> Parse(const std::string& list, std::string& error);

    bool Empty() const { return names.empty(); }
    // Called after every frame: opens what is asked for once the level is up (the interstitial
    // once an ad is ready, too).
    void Update(Main& main);

private:
    std::vector<std::string> names;
    bool opened = false;
    bool interstitialPending = false;
};
