/*
 * Drives two eyes, either of which may be missing, and times how long a shock holds the lids.
 * Shock sets shockTimer, and ManualUpdate counts it down and then puts back the lid angles that
 * ManualStart saved, so ManualStart has to come before the first Shock.
 */
#include "game/Eyes.h"

#include "game/EyeController.h"

void Eyes::ManualStart() {
    if (left) left->ManualStart(nullptr);
    // The right eye is handed the left one, so the left has to be started before it.
    if (right) right->ManualStart(left.Get());
    if (left) {
        defaultLidTop = left->eyeLidOpenAngleTop;
        defaultLidBottom = left->eyeLidOpenAngleBottom;
    }
}

void Eyes::ManualFixedUpdate(float deltaTime, const Engine::Vector3& target) {
    if (left) left->ManualFixedUpdate(deltaTime, target);
    if (right) right->ManualFixedUpdate(deltaTime, target);
}

void Eyes::ManualUpdate(float deltaTime, bool sleeping) {
    if (sleeping) {
        if (left) left->CloseImmediately();
    } else {
        // Counts only while awake, so sleep pauses a shock. A duration of 0.5 at 0.2 per update
        // gives 0.3, 0.1, then -0.1, which restores the lids. NoShock is so large that subtracting
        // a frame time rounds back to it, so an idle timer never expires.
        shockTimer -= deltaTime;
        if (shockTimer < 0.0f) {
            if (left) left->SetEyeLidOpenAngles(defaultLidTop, defaultLidBottom);
            shockTimer = NoShock;
        }
    }
    if (left) left->ManualUpdate(deltaTime);
    if (right) right->ManualUpdate(deltaTime);
}

void Eyes::SetIrisScale(float scale) {
    if (left) left->SetIrisScale(scale);
    if (right) right->SetIrisScale(scale);
}

void Eyes::Shock(float lidTop, float lidBottom, float duration) {
    if (left) {
        left->SetEyeLidOpenAngles(lidTop, lidBottom);
        left->OpenImmediately();
    }
    shockTimer = duration;
}

void Eyes::Die() {
    for (EyeController* eye : {left.Get(), right.Get()}) {
        if (!eye) continue;
        eye->SetFixedRelativeTarget(Engine::Vector3(0.0f, 1.0f, 0.0f));
        eye->blinkFrequency = 0.0f;
    }
}
