#pragma once
// A window that tells the player the network is gone: it checks the connection every
// `checkInterval` seconds, may be shown once the disconnection has lasted longer than the
// tolerance, and closes itself when the connection returns. Its text follows the system language.
//
// The look (black screen alpha, frame scale, the icon's red pulse, the message) is kept here and
// applied to the objects the template names: the black screen and the frame are switched on and
// off, the frame is scaled.

#include <limits>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/platform/SystemLanguage.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Parvo::HyperCasual {

class NoConnectionWindow final : public Engine::Component {
public:
    static constexpr const char* templatePath = "Parvo/Prefabs/NoConnectionWindow";

    // Designer settings (template).
    Engine::Ref<Engine::GameObject> blackScreen;  // full-screen shade
    Engine::Ref<Engine::GameObject> icon;
    Engine::Ref<Engine::Transform> frameTransform;  // the window frame
    Engine::Ref<Engine::GameObject> text;
    float checkInterval = 1.0f;  // seconds between connection checks

    template <class Archive>
    void Fields(Archive& ar) {
        ar("blackScreen", blackScreen);
        ar("icon", icon);
        ar("frameTransform", frameTransform);
        ar("text", text);
        ar("checkInterval", checkInterval);
    }

    // A window from the template under `parent`; null (logged) when the template is missing.
    static NoConnectionWindow* Instantiate(Engine::GameObject* parent);

    void ManualStart(float torrelanceSeconds);
    void ManualUpdate(float unscaledDeltaTime);
    // Shows the window when due, then waits until it has closed again.
    Engine::Coroutine CoTryShow();
    bool TryShow();
    void Show();
    void Hide() { animGoal = 0.0f; }
    // Whether the frame is shown.
    bool Visible() const;

    // Reads up to three runs of digits ("1.2.3" → 1, 2, 3); a missing number stays none.
    static void ExtractVersionNumber(std::optional<int>& major, std::optional<int>& minor, std::optional<int>& patch,
                                     const std::string& text);
    static std::string MessageFor(Engine::SystemLanguage::Language language);

    // The look as last applied.
    const std::string& Message() const { return message; }
    const Engine::Color& BlackScreenColor() const { return blackScreenColor; }
    const Engine::Color& IconColor() const { return iconColor; }
    bool BlackScreenEnabled() const { return blackScreenEnabled; }
    float AnimCurrent() const { return animCurrent; }
    float Disconnection() const { return disconnection; }

private:
    void ApplyLook();
    void SetFrameShown(bool shown);
    void SetBlackScreenEnabled(bool enabled);

    float animGoal = 0.0f;
    float animCurrent = 0.0f;
    float disconnection = 0.0f;
    float torrelanceSeconds = std::numeric_limits<float>::max();
    float checkTimer = 0.0f;
    bool frameShown = false;
    bool blackScreenEnabled = false;
    Engine::Color blackScreenColor{0.0f, 0.0f, 0.0f, 0.0f};
    Engine::Color iconColor{0.5f, 0.25f, 0.25f, 1.0f};
    std::string message;
};

}  // namespace Parvo::HyperCasual
