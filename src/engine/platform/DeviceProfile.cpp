#include "engine/platform/DeviceProfile.h"

#include <algorithm>

namespace Engine {

Rect DeviceProfile::SafeArea(int screenWidth, int screenHeight) const {
    const float scale = height > 0 ? static_cast<float>(screenHeight) / static_cast<float>(height) : 1.0f;
    const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    const float x = std::min(left * scale, w), y = std::min(bottom * scale, h);
    return Rect{x, y, std::max(0.0f, w - x - right * scale), std::max(0.0f, h - y - top * scale)};
}

const std::vector<DeviceProfile>& DeviceProfile::All() {
    // Typical shapes, not particular models: a tall screen with a notch and a home bar, a tall
    // screen with a camera hole, and a plain 16:9 screen without insets.
    static const std::vector<DeviceProfile> profiles = {
        {"notch", 390, 844, 47.0f, 34.0f, 0.0f, 0.0f},
        {"punch-hole", 412, 915, 32.0f, 16.0f, 0.0f, 0.0f},
        {"plain", 360, 640, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    return profiles;
}

std::optional<DeviceProfile> DeviceProfile::Find(const std::string& name) {
    for (const DeviceProfile& p : All())
        if (p.name == name) return p;
    return std::nullopt;
}

std::string DeviceProfile::Names() {
    std::string names;
    for (const DeviceProfile& p : All()) names += (names.empty() ? "" : ", ") + p.name;
    return names;
}

}  // namespace Engine
