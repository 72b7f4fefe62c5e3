/*
 * Fades a warning window in and out by moving one animation value towards a goal of 1 (shown) or 0
 * (hidden). ManualUpdate has to be called regularly: it advances the value, has ApplyLook derive
 * colours and scale from it, and polls the connection to add up the time offline. TryShow compares
 * that time with the tolerance from ManualStart; before that call the tolerance is the largest
 * float, so the window does not come up through TryShow.
 */
#include "parvo/hypercasual/NoConnectionWindow.h"

#include <cctype>
#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Network.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Parvo::HyperCasual {

namespace {

// The blend approaches 0 without a clear end, so this is where it counts as closed; from 1 at 60
// fps that takes about 21 frames.
constexpr float hiddenBelow = 0.001953125f;  // 2^-9

bool Connected() { return Engine::Network::GetReachability() != Engine::Network::Reachability::NotReachable; }

}  // namespace

NoConnectionWindow* NoConnectionWindow::Instantiate(Engine::GameObject* parent) {
    const auto windowTemplate = Engine::Resources::Load<Engine::Template>(templatePath);
    if (!windowTemplate || !windowTemplate->RootComponent<NoConnectionWindow>()) {
        Engine::Log::Error(std::string("NoConnectionWindow: no template \"") + templatePath + "\" with a NoConnectionWindow");
        return nullptr;
    }
    return windowTemplate->Instantiate(parent)->GetComponent<NoConnectionWindow>();
}

void NoConnectionWindow::ManualStart(float tolerance) {
    animCurrent = 0.0f;
    torrelanceSeconds = tolerance;
    // With the goal at 0, this switches off objects the template left on.
    ApplyLook();
}

void NoConnectionWindow::ManualUpdate(float dt) {
    // The blend is capped at the goal: past 1/16 s a long frame would overshoot and oscillate.
    animCurrent += (animGoal - animCurrent) * std::min(dt * 16.0f, 1.0f);
    // A hidden window skips the look; Show must therefore activate the frame before the fade can
    // be seen.
    if (Visible()) ApplyLook();
    checkTimer += dt;
    if (checkTimer >= checkInterval) {
        if (Connected()) {
            disconnection = 0.0f;
            animGoal = 0.0f;  // closes by itself
        } else {
            // Adds the time really elapsed, not checkInterval: a check that falls at 1.02 s adds
            // 1.02. Between checks the total stands still.
            disconnection += checkTimer;
        }
        checkTimer = 0.0f;
    }
}

void NoConnectionWindow::ApplyLook() {
    blackScreenColor = {0.0f, 0.0f, 0.0f, animCurrent * 0.5f};
    if (frameTransform) frameTransform->SetLocalScale({animCurrent * 0.75f, animCurrent * 0.75f, 1.0f});
    // Swings between 0.5 and 1 with a period of 2 s: the sine is 1 at 0.5 s, giving 1, and -1 at
    // 1.5 s, giving 0.5.
    const float pulse = (std::sin(static_cast<float>(Engine::Time::UnscaledTime()) * Engine::Math::Pi) + 1.0f) * 0.25f + 0.5f;
    iconColor = {pulse, 0.25f, 0.25f, 1.0f};
    if (blackScreen)
        if (auto* image = blackScreen->GetComponent<Engine::Image>()) image->color = blackScreenColor;
    if (icon)
        if (auto* image = icon->GetComponent<Engine::Image>()) image->color = iconColor;
    // The goal is tested too because an opening window also starts near 0 and would be switched
    // off at once.
    if (animGoal == 0.0f && animCurrent < hiddenBelow) {
        SetBlackScreenEnabled(false);
        SetFrameShown(false);
    }
}

bool NoConnectionWindow::TryShow() {
    // Asks again rather than relying on the last poll, so a connection that has just returned
    // keeps the window closed.
    if (Connected()) return false;
    Engine::Log::Info(fmt::format("CheckConnection : {} <> {}", disconnection, torrelanceSeconds));
    if (disconnection > torrelanceSeconds) {
        Show();
        return true;
    }
    return false;
}

// animCurrent is left alone, so a window reopened while closing grows again from its present size.
// The message is chosen anew at each call.
void NoConnectionWindow::Show() {
    SetBlackScreenEnabled(true);
    SetFrameShown(true);
    animGoal = 1.0f;
    message = MessageFor(Engine::SystemLanguage::Current());
    if (text)
        if (auto* label = text->GetComponent<Engine::Text>()) label->SetText(message);
}

std::string NoConnectionWindow::MessageFor(Engine::SystemLanguage::Language language) {
    using Language = Engine::SystemLanguage::Language;
    switch (language) {
        case Language::Chinese:
        case Language::ChineseSimplified: return "读取数据失败\n请检查您的网络连接状态";
        case Language::Japanese: return "データを読み込めません\n接続を確認してください";
        default: return "Can't load data\nCheck your connection";
    }
}

// Does not update the window itself: ManualUpdate must keep running meanwhile, as the fade that
// ends the wait happens there. When nothing is due and the window is hidden, it finishes without
// waiting.
Engine::Coroutine NoConnectionWindow::CoTryShow() {
    TryShow();
    while (Visible()) co_await Engine::NextFrame{};
}

bool NoConnectionWindow::Visible() const {
    // The frame object's own state decides; the flag stands in when the template names no frame.
    return frameTransform ? frameTransform->Owner().ActiveSelf() : frameShown;
}

void NoConnectionWindow::SetFrameShown(bool shown) {
    frameShown = shown;
    if (frameTransform) frameTransform->Owner().SetActive(shown);
}

void NoConnectionWindow::SetBlackScreenEnabled(bool enabled) {
    blackScreenEnabled = enabled;
    if (blackScreen) blackScreen->SetActive(enabled);
}

void NoConnectionWindow::ExtractVersionNumber(std::optional<int>& major, std::optional<int>& minor,
                                              std::optional<int>& patch, const std::string& text) {
    // Cleared first, so an early return leaves none rather than the caller's old values.
    major.reset();
    minor.reset();
    patch.reset();
    std::optional<int>* numbers[] = {&major, &minor, &patch};
    std::size_t at = 0;
    for (auto* number : numbers) {
        // A run of digits (a number too large for an int reads as the largest), then one
        // character that ends it.
        std::size_t end = at;
        // Wider than int, so multiplying a value already held at the int maximum by ten cannot
        // overflow.
        long long value = 0;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            value = std::min<long long>(value * 10 + (text[end++] - '0'), std::numeric_limits<int>::max());
        // "10.4-beta" gives 10 and 4, then stops at the "b" with no patch; "v1.2" stops at once
        // with nothing.
        if (end == at) return;
        *number = static_cast<int>(value);
        // May point one past the end of the text; the bounds test in the next round then finds no
        // digits.
        at = end + 1;
    }
}

}  // namespace Parvo::HyperCasual
