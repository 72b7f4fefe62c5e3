#pragma once
// The on-screen part of an SDK stand-in (a house advertisement, the review sheet): a canvas above
// every other one whose shade covers the whole screen, so no press reaches the game or its
// widgets while it is up, with a panel, a title and a body text, and a close button that
// appears after a countdown. It goes away when closed or when its owner dismisses it.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {
class Text;
}

namespace Engine::Sdk {

class StandInScreen final : public Component {
public:
    static constexpr int SortingOrder = 30000;  // above every game and framework canvas

    struct Content {
        std::string name;                      // of the screen's object
        std::string title;
        std::string body;
        Color panelColor{0.15f, 0.2f, 0.35f, 1.0f};
        double closeAfterSeconds = 0.0;        // the close button appears after this (real time); infinite: never
        std::string closeLabel = "Close";
        std::function<void()> onClose;         // the player closed it
        std::function<void()> onPanelClick;    // a tap on the panel; none: the panel takes no clicks
    };

    // The screen, shown at once.
    static StandInScreen* Open(Content content);
    // Takes the screen away without calling onClose.
    void Dismiss();

    bool CloseButtonShown() const;
    // "Close in N" while counting down, empty once the button shows or when it never will.
    const std::string& CountdownText() const;
    // What the close button does.
    void Close();

    StandInScreen() { SetHooks(Hook::FrameStep); }
    void OnFrameStep() override;

private:
    void Refresh();

    Content content;
    double elapsed = 0.0;
    Ref<Text> countdown;
    Ref<GameObject> closeButton;
};

}  // namespace Engine::Sdk
