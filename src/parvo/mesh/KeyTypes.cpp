/*
 * Builds the text of vectors, booleans and position pairs, the pair's through the vector form.
 */
#include "parvo/mesh/KeyTypes.h"

#include <fmt/format.h>

namespace Parvo {

std::string FormatVector(const Vector3& v, int decimals) {
    // Each nested {} takes the decimals argument after its component: 1.5 with 2 gives 1.50.
    return fmt::format("({:.{}f}, {:.{}f}, {:.{}f})", v.x, decimals, v.y, decimals, v.z, decimals);
}

std::string FormatVector(const Vector2& v, int decimals) {
    return fmt::format("({:.{}f}, {:.{}f})", v.x, decimals, v.y, decimals);
}

const char* FormatBool(bool value) { return value ? "True" : "False"; }

std::string PositionPair::ToString() const {
    return fmt::format("PositionPair {}:{}", FormatVector(p0, 3), FormatVector(p1, 3));
}

}  // namespace Parvo
