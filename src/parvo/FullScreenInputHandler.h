#pragma once
// Makes the whole screen one touch target and keeps the state of every finger. As a raycaster
// it answers every query inside the screen with its own object, a fixed distance in front of the
// camera; the press and release calls arrive through the object's pointer handler (the game
// controller forwards them here). On top of the per-finger records it keeps the main pointer:
// it follows whichever pointer was queried last, goes down with any press and up with any release.

#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Raycaster.h"

namespace Parvo {

class FullScreenInputHandler final : public Engine::Raycaster {
public:
    using Vector2 = Engine::Vector2;
    using TimePoint = std::chrono::system_clock::time_point;

    // Read-only view of a pointer record.
    class IPointer {
    public:
        virtual ~IPointer() = default;
        virtual Vector2 ScreenPosition() const = 0;
        virtual Vector2 NormalizedScreenPosition() const = 0;
        virtual Vector2 DownScreenPosition() const = 0;
        virtual Vector2 DownScreenPositionDelta() const = 0;
        virtual Vector2 DownNormalizedScreenPosition() const = 0;
        virtual Vector2 DownNormalizedScreenPositionDelta() const = 0;
        virtual bool Down() const = 0;
        virtual int Id() const = 0;
        virtual TimePoint DownTime() const = 0;
        virtual void ResetDownPointer() = 0;
    };

    class Pointer final : public IPointer {
    public:
        Vector2 ScreenPosition() const override { return screenPosition; }
        void SetScreenPosition(const Vector2& value) { screenPosition = value; }
        Vector2 DownScreenPosition() const override { return downScreenPosition; }
        void SetDownScreenPosition(const Vector2& value) { downScreenPosition = value; }
        bool Down() const override { return down; }
        void SetDown(bool value) { down = value; }
        TimePoint DownTime() const override { return downTime; }
        void SetDownTime(TimePoint value) { downTime = value; }
        int Id() const override { return id; }
        void SetId(int value) { id = value; }
        int UpdateFrame() const { return updateFrame; }
        void SetUpdateFrame(int value) { updateFrame = value; }

        Vector2 NormalizedScreenPosition() const override { return NormalizePointer(screenPosition); }
        Vector2 DownNormalizedScreenPosition() const override { return NormalizePointer(downScreenPosition); }
        Vector2 DownScreenPositionDelta() const override { return screenPosition - downScreenPosition; }
        Vector2 DownNormalizedScreenPositionDelta() const override {
            return NormalizePointer(screenPosition) - NormalizePointer(downScreenPosition);
        }

        void Update(const Vector2& position, int frame);
        void OnDown(const Vector2& position, int frame);
        void OnUp() { down = false; }
        void ResetDownPointer() override { downScreenPosition = screenPosition; }

    private:
        Vector2 screenPosition{0.0f};
        Vector2 downScreenPosition{0.0f};
        bool down = false;
        TimePoint downTime{};
        int id = 0;
        int updateFrame = 0;
    };

    static constexpr int MainPointerId = std::numeric_limits<int>::min();

    // Scene data.
    Engine::Ref<Engine::Camera> attachedCamera;  // the screen's camera, also the event camera
    float distanceFromCamera = 1.0f;              // where the reported hit lies in front of it (world units)

    template <class Archive> void Fields(Archive& ar) {
        ar("attachedCamera", attachedCamera);
        ar("distanceFromCamera", distanceFromCamera);
    }

    IPointer& MainPointer();
    bool AnyDown() const;
    std::vector<IPointer*> GetPointers();
    // Null for an id never seen; looking does not create a record.
    IPointer* GetPointer(int id);
    // Drops the records not updated in the current frame (each drop also lifts the main pointer).
    void ManualLateUpdate();

    // Divides by the shorter screen side, so that side spans 0 to 1.
    static Vector2 NormalizePointer(const Vector2& screenPosition);

    // Raycaster.
    void Query(const Engine::PointerEventData& pointer, std::vector<Engine::RaycastResult>& results) override;
    Engine::Camera* EventCamera() const override { return attachedCamera.Get(); }

    // Pointer handler calls, forwarded by the object's press and release handler.
    void OnPointerDown(const Engine::PointerEventData& eventData);
    void OnPointerUp(const Engine::PointerEventData& eventData);

    int LastRaycastFrame() const { return lastRaycastFrame; }

private:
    Pointer& Main();
    Pointer& Record(int id);

    // Run-time state.
    std::map<int, Pointer> pointers;
    std::unique_ptr<Pointer> mainPointer;
    int lastRaycastFrame = 0;
};

}  // namespace Parvo
