#pragma once
// The hidden debug menu: versions, the render resolution, the physics rate, the A/B values and
// the last error, toggles for the frame-rate view and the level-move buttons, and buttons that
// open the ad network's debugging screens, reset the save data, request a store review and
// close the menu, and a rewarded-advertisement button (nothing in the game shows one, so this is
// where a person can). Created on first use and kept; closing only hides it.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "parvo/hypercasual/ui/RewardButton.h"

namespace Parvo {
class FullScreenInputHandler;
}

namespace Parvo::HyperCasual {

class SystemService;

class DebugMenuBase final : public Engine::Component {
public:
    // Designer settings (the menu's template).
    Engine::Ref<Engine::GameObject> visibleRoot;
    Engine::Ref<Engine::RectTransform> safeArea;  // the panel of the menu's contents, kept inside the safe area
    Engine::Ref<Engine::Text> versionsText;
    Engine::Ref<Engine::Text> resolutionText;
    Engine::Ref<Engine::Text> physicsFpsText;
    Engine::Ref<Engine::Text> testGroupText;
    Engine::Ref<Engine::Toggle> fpsToggle;
    Engine::Ref<Engine::Toggle> lvMoveToggle;
    Engine::Ref<Engine::Button> mediationDebuggerButton;
    Engine::Ref<Engine::Button> creativeDebuggerButton;
    Engine::Ref<Engine::Button> resetSaveDataButton;
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<Engine::Button> inAppReviewButton;
    Engine::Ref<Engine::Text> errorText;
    Engine::Ref<Engine::Text> inputText;
    Engine::Ref<RewardButton> rewardedButton;

    template <class Archive> void Fields(Archive& ar) {
        ar("visibleRoot", visibleRoot);
        ar("safeArea", safeArea);
        ar("versionsText", versionsText);
        ar("resolutionText", resolutionText);
        ar("physicsFpsText", physicsFpsText);
        ar("testGroupText", testGroupText);
        ar("fpsToggle", fpsToggle);
        ar("lvMoveToggle", lvMoveToggle);
        ar("mediationDebuggerButton", mediationDebuggerButton);
        ar("creativeDebuggerButton", creativeDebuggerButton);
        ar("resetSaveDataButton", resetSaveDataButton);
        ar("closeButton", closeButton);
        ar("inAppReviewButton", inAppReviewButton);
        ar("errorText", errorText);
        ar("inputText", inputText);
        ar("rewardedButton", rewardedButton);
    }

    void ManualStart(SystemService& service);
    void Show();
    void Hide();
    bool Visible() const { return visibleRoot && visibleRoot->ActiveSelf(); }
    // Every frame while visible: the rewarded button follows the advertisement's state; the
    // texts refresh every 64th frame.
    void ManualUpdate();
    void UpdateInputState(FullScreenInputHandler& inputHandler);

private:
    // Shows a rewarded advertisement, logs whether it granted the reward and loads the next.
    Engine::Coroutine CoShowRewarded();
    void UpdateTestGroupText();
    void UpdateTexts();
    void FitToSafeArea();

    Engine::Ref<SystemService> systemService;
};

}  // namespace Parvo::HyperCasual
