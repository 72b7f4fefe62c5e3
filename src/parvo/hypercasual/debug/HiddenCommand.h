#pragma once
// The tap code that opens the debug menu: the screen is a 3 × 3 grid of cells numbered 1 (lower
// left) to 9 (upper right), and the last taps, as many as the code has digits, must spell the
// code. As a raycaster it watches every pointer the event system asks about and never reports
// a hit, so the taps still reach whatever lies under them.

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Raycaster.h"

namespace Parvo::HyperCasual {

class HiddenCommand final : public Engine::Raycaster {
public:
    // Designer settings.
    Engine::Ref<Engine::Camera> camera;  // none: the main camera
    std::string password;                // digits 1 to 9; empty: never matches
    // Seconds a tap may follow the previous one and still continue the code; a later tap starts
    // over. 0: no limit, only the last taps count.
    float maxTapInterval = 0.0f;

    template <class Archive> void Fields(Archive& ar) {
        ar("camera", camera);
        ar("password", password);
        ar("maxTapInterval", maxTapInterval);
    }

    void SetOnMatch(std::function<void()> action) { onMatch = std::move(action); }
    const std::string& Word() const { return word; }

    // The grid cell (1 to 9) of a screen point, or 0 outside the screen.
    static int Cell(const Engine::Vector2& pixel, int screenWidth, int screenHeight);

    void OnStart() override;
    void Query(const Engine::PointerEventData& pointer, std::vector<Engine::RaycastResult>& results) override;
    Engine::Camera* EventCamera() const override;

    HiddenCommand();

private:
    void PrepareWord();

    std::function<void()> onMatch;
    std::string word;
    std::string code;  // the password as matched (an unmatchable one when it is empty)
    bool down = false;
    double lastTapTime = 0.0;
};

}  // namespace Parvo::HyperCasual
