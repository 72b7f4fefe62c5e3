/*
 * Connects the debug menu's widgets to the system service and keeps its texts current. ManualStart
 * stores the service, adds the handlers and leaves the menu hidden, so it has to run before the
 * other methods have a service to read. Show brings the switch, versions and rates up to date at
 * once, and ManualUpdate then polls while the menu is open. Handlers hold references that are
 * looked up again at press time, and a widget the template leaves unset is skipped.
 */
#include "parvo/hypercasual/debug/DebugMenuBase.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "parvo/FullScreenInputHandler.h"
#include "parvo/hypercasual/SoundManager.h"
#include "parvo/hypercasual/SystemService.h"
#include "parvo/hypercasual/debug/FpsView.h"

namespace Parvo::HyperCasual {
namespace {

// Takes the string by value so that callers can move a freshly built text in.
void SetText(const Engine::Ref<Engine::Text>& text, std::string value) {
    if (Engine::Text* t = text.Get()) t->SetText(std::move(value));
}

// Runs `action` on the menu's service while both still exist.
template <class Action>
void Connect(const Engine::Ref<Engine::Button>& button, Engine::Ref<SystemService> service, Action action) {
    if (Engine::Button* b = button.Get())
        b->OnClick().AddListener([service, action] {
            if (SystemService* s = service.Get()) action(*s);
        });
}

}  // namespace

// Call it once per menu: each call adds listeners on top of the earlier ones, so after a second
// call one press would run its action twice.
void DebugMenuBase::ManualStart(SystemService& service) {
    systemService = Engine::Ref<SystemService>(&service);
    const Engine::Ref<SystemService> s = systemService;
    if (Engine::Toggle* t = fpsToggle.Get()) {
        // Set before the listener is added and without notifying, so opening state is off and the
        // service hears only of later changes.
        t->SetIsOnWithoutNotify(false);
        t->OnValueChanged().AddListener([s](bool on) {
            if (s) s->SetEnableFpsView(on);
        });
    }
    if (Engine::Toggle* t = lvMoveToggle.Get()) {
        t->SetIsOnWithoutNotify(false);
        t->OnValueChanged().AddListener([s](bool on) {
            if (s) s->SetEnableLevelMoveDebug(on);
        });
    }
    Connect(mediationDebuggerButton, s, [](SystemService& service) {
        service.ShowMediationDebugger();
        Engine::Log::Info("Show MediationDebugger");
    });
    Connect(creativeDebuggerButton, s, [](SystemService& service) {
        service.ShowCreativeDebugger();
        Engine::Log::Info("Show CreativeDebugger");
    });
    // The handlers capture this reference rather than a bare pointer, so a press that comes after
    // the menu is gone finds nothing and does nothing.
    Engine::Ref<DebugMenuBase> self(this);
    Connect(resetSaveDataButton, s, [self](SystemService& service) {
        service.ResetSaveData();
        if (DebugMenuBase* menu = self.Get()) menu->UpdateTestGroupText();
    });
    Connect(inAppReviewButton, s, [](SystemService& service) { service.RequestInAppReviewForDebug(); });
    if (Engine::Button* b = closeButton.Get())
        b->OnClick().AddListener([self] {
            if (DebugMenuBase* menu = self.Get()) menu->Hide();
        });
    if (RewardButton* reward = rewardedButton.Get())
        reward->ManualStart(
            [self](int) {
                DebugMenuBase* menu = self.Get();
                if (!menu || !menu->rewardedButton) return;
                // The button is marked pressed before the coroutine starts, and CoShowRewarded
                // resets it at its end.
                menu->rewardedButton->SetPressed(true);
                menu->StartCoroutine(menu->CoShowRewarded());
            },
            false, "", 0, SoundManager::Instance());
    UpdateTestGroupText();
    Hide();
}

Engine::Coroutine DebugMenuBase::CoShowRewarded() {
    // A copy that lives in the coroutine's frame. It is tested again after the wait, because the
    // service can go away while the advertisement is showing.
    const Engine::Ref<SystemService> service = systemService;
    if (service) co_await service->CoShowRewarded();
    if (service) {
        Engine::Log::Info(service->LastRewardedReceived() ? "Show Rewarded: reward received" : "Show Rewarded: no reward");
        service->LoadRewarded();
    }
    // Outside the service check, so the button leaves its pressed state with or without a reward,
    // and also when the service has gone.
    if (RewardButton* reward = rewardedButton.Get()) reward->Reset();
}

// Runs at start and after a save-data reset; a group that changes at another time shows its old
// value until then.
void DebugMenuBase::UpdateTestGroupText() {
    const SystemService* service = systemService.Get();
    if (!service) return;
    const AbTestValueList values = service->GetAbTestValueList();
    std::string lines;
    // One row for each index from 0 to 5; a group without a value still gets its row, such as "3:
    // ", so the rows keep their places.
    for (int i = 0; i < 6; ++i) lines += fmt::format("{}: {}\n", i, values.GetTestGroupRawValue(i).value_or(""));
    SetText(testGroupText, std::move(lines));
}

void DebugMenuBase::Show() {
    if (visibleRoot) visibleRoot->SetActive(true);
    FitToSafeArea();
    SystemService* service = systemService.Get();
    // An advertisement is requested on opening, so that it can be ready by the time the button is
    // pressed; a template without the button requests none.
    if (service && rewardedButton) service->LoadRewarded();
    // The frame-rate view can be opened without the menu (starcut play --show fps-view): the
    // switch shows what is on screen, so its first press turns the view off rather than on again.
    if (Engine::Toggle* t = fpsToggle.Get(); t && service)
        t->SetIsOnWithoutNotify(service->GetFpsView() && service->GetFpsView()->Visible());
    SetText(versionsText, fmt::format("app: {}\nbuild: {}\n{}", Engine::AppInfo::Version(),
                                      service ? service->BuildVersion() : 0, Engine::AppInfo::EngineVersion()));
    // Called here because ManualUpdate refreshes only on frame numbers divisible by 64, which
    // could leave stale numbers for up to 63 frames.
    UpdateTexts();
}

void DebugMenuBase::Hide() {
    if (visibleRoot) visibleRoot->SetActive(false);
}

void DebugMenuBase::UpdateTexts() {
    const SystemService* service = systemService.Get();
    SetText(resolutionText, fmt::format("{:.0f} x {:.0f} {}dpi", float(Engine::Screen::Width()),
                                        float(Engine::Screen::Height()), service ? service->ScreenDpi() : 0.0f));
    // The rate is the inverse of the fixed step: a step of 0.02 s shows as 50.0.
    SetText(physicsFpsText, fmt::format("PhysicsFps: {:.1f}", 1.0f / Engine::Time::FixedDeltaTime()));
}

// The veil covers the whole screen; the contents keep inside the safe area, so the top lines never
// sit under a notch. Refitted while the menu shows, since the window can change the screen's size.
void DebugMenuBase::FitToSafeArea() {
    if (Engine::RectTransform* panel = safeArea.Get()) Engine::FitToScreenSafeArea(*panel);
}

void DebugMenuBase::ManualUpdate() {
    FitToSafeArea();
    // Runs every frame, ahead of the 64-frame check, so that the button reacts at once; it gets
    // unscaled time, which a changed game speed does not affect.
    if (RewardButton* reward = rewardedButton.Get(); reward && systemService)
        reward->ManualUpdate(systemService->RewardedReady(), Engine::Time::UnscaledDeltaTime());
    if (Engine::Time::FrameCount() % 64 != 0) return;
    UpdateTexts();
    if (const SystemService* service = systemService.Get()) SetText(errorText, service->LastError());
}

// Writes one row per pointer, for example "0:D 0.50 0.25" for pointer 0 held down; without
// pointers the text becomes empty.
void DebugMenuBase::UpdateInputState(FullScreenInputHandler& inputHandler) {
    std::string lines;
    for (const FullScreenInputHandler::IPointer* p : inputHandler.GetPointers()) {
        const Engine::Vector2 n = p->NormalizedScreenPosition();
        lines += fmt::format("{}:{} {:.2f} {:.2f}\n", p->Id(), p->Down() ? "D" : "U", n.x, n.y);
    }
    SetText(inputText, std::move(lines));
}

}  // namespace Parvo::HyperCasual
