#pragma once
// A phone screen simulated on a desktop (`--device-profile NAME`): its portrait size in logical
// pixels and the insets its notch, camera hole and rounded corners take, so that the safe area
// and the UI fitted to it can be tried without the device. Without a profile the safe area is
// the whole window.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Rect.h"

namespace Engine {

struct DeviceProfile {
    std::string name;
    int width = 0, height = 0;           // logical pixels, portrait
    float top = 0.0f, bottom = 0.0f;     // insets in the same pixels
    float left = 0.0f, right = 0.0f;

    // The safe area of a screen of this many pixels: the insets scale with the screen, the
    // screen's height to the profile's height.
    Rect SafeArea(int screenWidth, int screenHeight) const;

    static const std::vector<DeviceProfile>& All();
    static std::optional<DeviceProfile> Find(const std::string& name);
    // "notch, punch-hole, ..." for messages.
    static std::string Names();
};

}  // namespace Engine
