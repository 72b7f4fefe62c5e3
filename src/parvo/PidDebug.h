#pragma once
// Developer switch for the controllers' diagnostic lines, and the text forms those lines use.

#include <string>

#include "engine/core/Math.h"

namespace Parvo {

class PidDebug {
public:
    // 1: the rotation controllers write a diagnostic line on every update.
    static inline int D = 0;

    static bool Enabled() { return D == 1; }

    // "(x, y, z)" and "(x, y, z, w)" with a fixed number of decimals.
    static std::string Text(const Engine::Vector3& v, int decimals = 2);
    static std::string Text(const Engine::Quaternion& q, int decimals = 5);
    // Shortest text that reads back as the same float.
    static std::string Text(float value);
};

}  // namespace Parvo
