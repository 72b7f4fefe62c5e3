#pragma once
// Closed models of simple solids around an axis through the origin: a rounded capsule, a torus, a
// sphere refined from an octahedron and a star-shaped prism. Each is built without merging, so the
// model's vertex order is the generator's array order. The axis is expected to be a unit vector.

#include <string>

#include "engine/core/Math.h"
#include "parvo/mesh/Model.h"

namespace Parvo {

class ModelGenerator {
public:
    using Vector2 = Engine::Vector2;
    using Vector3 = Engine::Vector3;

    // horizontalDivision segments around the axis, roundingDivision rings over each rounded end of
    // axial depth roundingHeight. Ranges give the texture coordinate from x to y.
    static Model GenerateCapsule(const std::string& name, const Vector3& axis, float radius, float height,
                                 float roundingHeight, int horizontalDivision, int roundingDivision,
                                 const Vector2& uRange, const Vector2& vRange);
    static Model GenerateTorus(const std::string& name, const Vector3& axis, float torusRadius, float tubeRadius,
                               int torusDivision, int tubeDivision, const Vector2& uRange, const Vector2& vRange);
    static Model GenerateOctahedoronBasedSphere(const std::string& name, float radius, int division,
                                                const Vector2& uRange, const Vector2& vRange);
    // Flat-shaded; sideVRatio is accepted for callers and not used.
    static Model GenerateStarCylinder(const std::string& name, const Vector3& axis, float outerRadius,
                                      float innerRadius, int division, float height, float sideVRatio,
                                      const Vector2& uRange, const Vector2& vRange);
};

}  // namespace Parvo
