#include "game/ui/LevelIndexView.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

void LevelIndexView::Show(int shownIndex) {
    const int n = static_cast<int>(digits.size());
    // 64 bits: index + 1 and 10^n − 1 must not overflow at the ends of the int range; the
    // value stored back is an int, so the largest index shows as itself.
    std::int64_t largest = 1;
    for (int i = 0; i < n && largest <= INT32_MAX; ++i) largest *= 10;
    const std::int64_t value =
        std::clamp<std::int64_t>(std::int64_t(shownIndex) + 1, 0, std::min<std::int64_t>(largest - 1, INT32_MAX));
    index = static_cast<int>(value);

    // The places from the units up; the units always show, leading zeros never.
    const std::string decimal = std::to_string(value);
    // The shown places move over by half the hidden ones, so that a short number stands centred
    // under the caption instead of on the units' place at one side.
    if (slotX.empty())
        for (const Engine::Ref<Engine::Image>& digit : digits) {
            const Engine::Image* image = digit.Get();
            const Engine::RectTransform* rect = image ? image->GetRectTransform() : nullptr;
            slotX.push_back(rect ? rect->anchoredPosition.x : 0.0f);
        }
    const int shownPlaces = std::min(n, static_cast<int>(decimal.size()));
    const float shift = n > 0 && shownPlaces > 0 ? 0.5f * (slotX[n - 1] - slotX[shownPlaces - 1]) : 0.0f;
    for (int i = 0; i < n; ++i) {
        Engine::Image* image = digits[i].Get();
        if (!image) continue;
        const bool shown = i < static_cast<int>(decimal.size());
        image->Owner().SetActive(shown);
        image->SetEnabled(shown);
        if (!shown) continue;
        if (Engine::RectTransform* rect = image->GetRectTransform()) rect->anchoredPosition.x = slotX[i] + shift;
        const int digit = decimal[decimal.size() - 1 - i] - '0';
        if (digit < static_cast<int>(digitSprites.size())) image->SetSprite(digitSprites[digit]);
        image->SetNativeSize();
    }
    if (Engine::Graphic* caption = label.Get()) caption->SetEnabled(true);
}

void LevelIndexView::Hide() {
    for (const Engine::Ref<Engine::Image>& digit : digits)
        if (Engine::Image* image = digit.Get()) image->SetEnabled(false);
    if (Engine::Graphic* caption = label.Get()) caption->SetEnabled(false);
}
