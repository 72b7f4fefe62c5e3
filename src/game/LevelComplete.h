#pragma once
// The level-complete banner's logic: shown after a clear, hidden when the next level loads, and
// hidden when its scene starts. What it looks like is the screen's business.

#include "engine/core/Component.h"

class LevelComplete final : public Engine::Component {
public:
    LevelComplete() { SetHooks(Engine::Hook::Start); }

    void OnStart() override { Hide(); }
    void Show() { visible = true; ++shownCount; }
    void Hide() { visible = false; }
    bool Visible() const { return visible; }
    // How many times it has been shown.
    int ShownCount() const { return shownCount; }

private:
    bool visible = false;
    int shownCount = 0;
};
