/*
 * Poses the finger from an accumulated clock that advances only through ManualUpdate, and only
 * while the hint is visible.
 */
#include "parvo/hypercasual/ui/Instruction.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace Parvo::HyperCasual {

void Instruction::Show() {
    if (root) root->SetActive(true);
    time = 0.0f;
    // A step of zero puts the finger at its start, fully opaque, without waiting for the next
    // update.
    ManualUpdate(0.0f);
}

void Instruction::Hide() {
    if (root) root->SetActive(false);
}

void Instruction::ManualUpdate(float deltaTime) {
    if (!Visible()) return;
    time += deltaTime;
    // A period of zero would divide by zero: the finger then rests at the start.
    const float periods = moveDuration > 0.0f ? time / moveDuration : 0.0f;
    const float f = periods - std::floor(periods);
    // Fast at first, then slowing: halfway through the period d is 0.75, so alpha is 0.25.
    const float d = std::clamp(1.0f - (1.0f - f) * (1.0f - f), 0.0f, 1.0f);
    Engine::Image* finger = fingerImage.Get();
    if (!finger) return;
    if (Engine::RectTransform* rect = finger->GetRectTransform()) rect->anchoredPosition = start + (end - start) * d;
    finger->color.a = 1.0f - d;
}

}  // namespace Parvo::HyperCasual
