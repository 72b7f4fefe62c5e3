/*
 * Formats vectors, quaternions and single floats as text for the rotation controllers' log lines.
 */
#include "parvo/PidDebug.h"

#include <fmt/format.h>

namespace Parvo {

std::string PidDebug::Text(const Engine::Vector3& v, int decimals) {
    // Each inner {} takes its precision from the argument after the value: 1.234 with 2 gives
    // 1.23.
    return fmt::format("({:.{}f}, {:.{}f}, {:.{}f})", v.x, decimals, v.y, decimals, v.z, decimals);
}

std::string PidDebug::Text(const Engine::Quaternion& q, int decimals) {
    return fmt::format("({:.{}f}, {:.{}f}, {:.{}f}, {:.{}f})", q.x, decimals, q.y, decimals, q.z, decimals,
                       q.w, decimals);
}

std::string PidDebug::Text(float value) { return fmt::format("{}", value); }

}  // namespace Parvo
