#pragma once
// The button that offers a rewarded advertisement. While no advertisement is ready (and the
// offer is not free) or after it was pressed, it is tinted inactive; while loading its spinner
// turns. A press (or, with `useClick`, a click that was no drag) plays its sound and fires
// `onFire(Id)` unless it is pressed, loading or inactive; marking it pressed is the caller's job.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Text.h"

namespace Parvo::HyperCasual {

class SoundManager;

class RewardButton final : public Engine::Component,
                           public Engine::IPointerDownHandler,
                           public Engine::IPointerClickHandler,
                           public Engine::IBeginDragHandler,
                           public Engine::IEndDragHandler {
public:
    using DragAction = std::function<void(Engine::PointerEventData&)>;

    // Designer settings.
    std::string soundName;
    Engine::Color inactiveColorTint{0.5f, 0.5f, 0.5f, 1.0f};
    Engine::Ref<Engine::Image> baseImage;
    Engine::Ref<Engine::Image> movieIcon;    // shown while the reward costs an advertisement
    Engine::Ref<Engine::Image> loadingIcon;  // the spinner
    Engine::Ref<Engine::Text> text;
    bool useInactiveColorWhenLocked = false;
    bool useClick = false;

    template <class Archive> void Fields(Archive& ar) {
        ar("soundName", soundName);
        ar("inactiveColorTint", inactiveColorTint);
        ar("baseImage", baseImage);
        ar("movieIcon", movieIcon);
        ar("loadingIcon", loadingIcon);
        ar("text", text);
        ar("useInactiveColorWhenLocked", useInactiveColorWhenLocked);
        ar("useClick", useClick);
    }

    void ManualStart(std::function<void(int)> onFire, bool free, const std::string& textOverride, int id,
                     SoundManager* soundManager);
    // The movie icon is hidden: the reward needs no advertisement.
    bool Free() const;
    void ToFree();
    void EnableClick(DragAction onBeginDrag, DragAction onEndDrag);
    void Reset() { pressed = false; }
    void ManualUpdate(bool rewardedReady, float deltaTime);

    bool Pressed() const { return pressed; }
    void SetPressed(bool value) { pressed = value; }
    int Id() const { return id; }
    bool Loading() const { return loading; }

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;
    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;

private:
    void Fire();

    bool pressed = false;
    int id = 0;
    bool loading = false;
    bool dragging = false;
    std::function<void(int)> onFire;
    DragAction onBeginDrag, onEndDrag;
    Engine::Color originalBaseColor{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color originalMovieIconColor{1.0f, 1.0f, 1.0f, 1.0f};
    SoundManager* soundManager = nullptr;
};

}  // namespace Parvo::HyperCasual
