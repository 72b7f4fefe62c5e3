/*
 * Turns raycast queries and press and release calls into one record per pointer id, plus a main
 * record held outside the map. A query or a press stamps the record with the current frame, and
 * the late update erases those with an older stamp. It therefore has to run after the frame's
 * queries and presses, or live fingers would be dropped.
 */
#include "parvo/FullScreenInputHandler.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"

namespace Parvo {

using Engine::Vector2;
using Engine::Vector3;

namespace {

int CurrentFrame() { return static_cast<int>(Engine::Time::FrameCount()); }

}  // namespace

void FullScreenInputHandler::Pointer::Update(const Vector2& position, int frame) {
    screenPosition = position;
    updateFrame = frame;
}

// Stamps the frame as well, so a press that comes without a query in the same frame survives the
// late update. Both positions start equal, which makes the drag delta zero at the press.
void FullScreenInputHandler::Pointer::OnDown(const Vector2& position, int frame) {
    down = true;
    updateFrame = frame;
    downTime = std::chrono::system_clock::now();
    screenPosition = downScreenPosition = position;
}

FullScreenInputHandler::Pointer& FullScreenInputHandler::Main() {
    if (!mainPointer) {
        mainPointer = std::make_unique<Pointer>();
        mainPointer->SetId(MainPointerId);
    }
    return *mainPointer;
}

FullScreenInputHandler::Pointer& FullScreenInputHandler::Record(int id) {
    // The id is written only for a new record, which would otherwise report the default 0.
    auto [it, added] = pointers.try_emplace(id);
    if (added) it->second.SetId(id);
    return it->second;
}

FullScreenInputHandler::IPointer& FullScreenInputHandler::MainPointer() { return Main(); }

bool FullScreenInputHandler::AnyDown() const {
    // Asks the finger records, not the main pointer: that one goes up with the first release even
    // while another finger is still down.
    return std::any_of(pointers.begin(), pointers.end(), [](const auto& entry) { return entry.second.Down(); });
}

std::vector<FullScreenInputHandler::IPointer*> FullScreenInputHandler::GetPointers() {
    std::vector<IPointer*> all;
    all.reserve(pointers.size());
    // The addresses point into map nodes, so adding other records leaves them valid; they dangle
    // once the late update erases their record.
    for (auto& [id, pointer] : pointers) all.push_back(&pointer);
    return all;
}

FullScreenInputHandler::IPointer* FullScreenInputHandler::GetPointer(int id) {
    const auto it = pointers.find(id);
    return it == pointers.end() ? nullptr : &it->second;
}

void FullScreenInputHandler::ManualLateUpdate() {
    Pointer& main = Main();
    const int frame = CurrentFrame();
    // Ids are collected first because erasing inside the loop over the map would invalidate its
    // iterator.
    std::vector<int> stale;
    for (const auto& [id, pointer] : pointers)
        if (pointer.UpdateFrame() < frame) stale.push_back(id);
    for (int id : stale) {
        pointers.erase(id);
        main.SetDown(false);
    }
}

Vector2 FullScreenInputHandler::NormalizePointer(const Vector2& screenPosition) {
    // On a 1080 × 1920 screen, (540, 1920) becomes about (0.5, 1.78).
    return screenPosition / static_cast<float>(std::min(Engine::Screen::Width(), Engine::Screen::Height()));
}

void FullScreenInputHandler::Query(const Engine::PointerEventData& pointer, std::vector<Engine::RaycastResult>& results) {
    const int frame = CurrentFrame();
    // Set before the bounds test, so a query outside the screen counts too, though it refreshes no
    // record.
    lastRaycastFrame = frame;

    // The screen is [0, width) × [0, height): the far edges belong to nobody.
    const Vector2 p = pointer.position;
    if (p.x < 0.0f || p.y < 0.0f || p.x >= Engine::Screen::Width() || p.y >= Engine::Screen::Height()) return;

    Engine::RaycastResult hit;
    hit.gameObject = Engine::Ref<Engine::GameObject>(GetGameObject());
    hit.module = Engine::Ref<Engine::Raycaster>(this);
    hit.distance = distanceFromCamera;
    hit.index = static_cast<int>(results.size());
    if (const Engine::Camera* camera = attachedCamera.Get()) {
        const Engine::Transform& t = camera->GetTransform();
        hit.worldPosition = t.Position() + t.Forward() * distanceFromCamera;
        hit.worldNormal = -t.Forward();
    }
    hit.screenPosition = p;
    results.push_back(hit);

    Main().Update(p, frame);
    Record(pointer.pointerId).Update(p, frame);
}

void FullScreenInputHandler::OnPointerDown(const Engine::PointerEventData& eventData) {
    const int frame = CurrentFrame();
    Record(eventData.pointerId).OnDown(eventData.position, frame);
    Main().OnDown(eventData.position, frame);
}

void FullScreenInputHandler::OnPointerUp(const Engine::PointerEventData& eventData) {
    Record(eventData.pointerId).OnUp();
    Main().OnUp();
}

}  // namespace Parvo
