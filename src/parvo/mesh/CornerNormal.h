#pragma once
// The normal of the corner at q between p and q and q and r: the face normal of a ring taken at
// its first corner. One definition, so a face's normal comes out the same bits however its three
// points were read.

#include "engine/core/Math.h"

namespace Parvo {

inline Engine::Vector3 CornerNormal(const Engine::Vector3& p, const Engine::Vector3& q, const Engine::Vector3& r) {
    return Engine::Math::Normalize(glm::cross(q - p, r - q));
}

}  // namespace Parvo
