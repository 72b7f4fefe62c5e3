/*
 * Keeps one process-wide refresh rate, replaced by the setter, copied out by the getter and
 * returned to its default by a reset.
 */
#include "engine/platform/Display.h"

namespace Engine {
namespace {

RefreshRate& Current() {
    static RefreshRate rate;
    return rate;
}

}  // namespace

RefreshRate Display::CurrentRefreshRate() { return Current(); }
void Display::SetRefreshRate(RefreshRate rate) { Current() = rate.numerator == 0 ? RefreshRate{} : rate; }
void Display::Reset() { Current() = RefreshRate{}; }

}  // namespace Engine
