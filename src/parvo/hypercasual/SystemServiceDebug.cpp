// The debug tools of the system service: the menu opened by the tap code, the frame-rate view
// and the level-move buttons, all on the framework canvas.

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "parvo/hypercasual/SystemService.h"
#include "parvo/hypercasual/debug/DebugMenuBase.h"
#include "parvo/hypercasual/debug/FpsView.h"
#include "parvo/hypercasual/debug/HiddenCommand.h"

namespace Parvo::HyperCasual {
namespace {

// Where created tools go: the canvas's root rectangle, else the canvas, else the service's object.
Engine::GameObject* ToolParent(const SystemService& service) {
    if (service.canvasTransform) return service.canvasTransform->GetGameObject();
    if (service.canvas) return service.canvas->GetGameObject();
    return service.GetGameObject();
}

}  // namespace

// On the framework canvas like the debug tools, so that it is drawn and its presses stop there.
NoConnectionWindow* SystemService::InitNoConnectionWindow(int torrelanceSeconds) {
    NoConnectionWindow* window = NoConnectionWindow::Instantiate(ToolParent(*this));
    if (!window) return nullptr;
    window->ManualStart(static_cast<float>(torrelanceSeconds));
    noConnectionWindow = window;
    return window;
}

// The tap code opens the menu; the level buttons ask for the previous and the next level.
void SystemService::ConnectDebugTools() {
    const Engine::Ref<SystemService> self(this);
    if (HiddenCommand* command = hiddenCommand.Get())
        command->SetOnMatch([self] {
            if (SystemService* service = self.Get()) service->ShowDebugMenu();
        });
    if (Engine::Button* button = prevLevelButton.Get())
        button->OnClick().AddListener([self] {
            if (SystemService* service = self.Get()) service->ClickPrevLevelButton();
        });
    if (Engine::Button* button = nextLevelButton.Get())
        button->OnClick().AddListener([self] {
            if (SystemService* service = self.Get()) service->ClickNextLevelButton();
        });
}

void SystemService::ShowDebugMenu() {
    if (!debugMenu) {
        if (!debugMenuPrefab) {
            Engine::Log::Error("SystemService.ShowDebugMenu: no debug menu template is set");
            return;
        }
        Engine::GameObject* object = debugMenuPrefab->Instantiate(ToolParent(*this));
        DebugMenuBase* menu = object ? object->GetComponentInChildren<DebugMenuBase>(true) : nullptr;
        if (!menu) {
            Engine::Log::Error("SystemService.ShowDebugMenu: the template " + debugMenuPrefab->Path() +
                               " has no DebugMenuBase");
            if (object) Engine::Destroy(object);
            return;
        }
        menu->ManualStart(*this);
        debugMenu = menu;
    }
    KeepDebugMenuOnTop();
    debugMenu->Show();
}

// The menu is drawn after the other tools on the canvas, so the frame-rate panel in the same
// corner lies under the menu's veil instead of over its first lines, whichever was made first.
void SystemService::KeepDebugMenuOnTop() {
    if (!debugMenu) return;
    // The menu's template root, the object among the canvas's children.
    Engine::GameObject* object = debugMenu->GetGameObject();
    const Engine::GameObject* parent = ToolParent(*this);
    while (object->Parent() && object->Parent() != parent) object = object->Parent();
    object->SetAsLastSibling();
}

void SystemService::SetEnableFpsView(bool enabled) {
    if (!enabled) {
        if (fpsView) fpsView->Hide();
        return;
    }
    if (!fpsView) {
        const auto prefab = Engine::Resources::Load<Engine::Template>(FpsView::templatePath);
        Engine::GameObject* object = prefab ? prefab->Instantiate(ToolParent(*this)) : nullptr;
        FpsView* view = object ? object->GetComponentInChildren<FpsView>(true) : nullptr;
        if (!view) {
            Engine::Log::Error(std::string("SystemService.SetEnableFpsView: no template ") + FpsView::templatePath +
                               " with an FpsView");
            if (object) Engine::Destroy(object);
            return;
        }
        fpsView = view;
        KeepDebugMenuOnTop();
    }
    fpsView->Show(*this);
}

void SystemService::SetEnableLevelMoveDebug(bool enabled) {
    levelButtonsVisible = enabled;
    if (levelButtonsRoot) levelButtonsRoot->SetActive(enabled);
}

void SystemService::UpdateInputStateOnDebugMenu(FullScreenInputHandler& inputHandler) {
    if (debugMenu && debugMenu->Visible()) debugMenu->UpdateInputState(inputHandler);
}

DebugMenuBase* SystemService::GetDebugMenu() const { return debugMenu.Get(); }
FpsView* SystemService::GetFpsView() const { return fpsView.Get(); }

bool SystemService::StepDebugTools() {
    const bool menuVisible = debugMenu && debugMenu->Visible();
    if (menuVisible) debugMenu->ManualUpdate();
    return menuVisible || (fpsView && fpsView->Visible());
}

}  // namespace Parvo::HyperCasual
