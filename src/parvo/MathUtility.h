#pragma once
// Small geometry and random helpers shared by the blade flight and the plane cut.

#include "engine/core/Math.h"

namespace Parvo {

class MathUtility {
public:
    using Vector3 = Engine::Vector3;

    // Parameter t of the point on lineBegin + t × direction nearest to `point`.
    // The direction must not be zero.
    static float GetNearestTimeRayToPoint(const Vector3& lineBegin, const Vector3& direction,
                                          const Vector3& point);

    // True when `point` lies on the inner side of the edge of a face wound counter-clockwise
    // about `faceNormal`; a point on the edge line counts as inside.
    static bool IsInFrontOfEdge(const Vector3& point, const Vector3& edgeBegin, const Vector3& edgeEnd,
                                const Vector3& faceNormal);
    static bool IsInFrontOfEdge(const Vector3& point, const Vector3& edgeBegin,
                                const Vector3& edgeInwardNormal);

    // Parameters of the closest points of the lines a0 + t0 × b0 and a1 + t1 × b1.
    // False (and both zero) when the lines are parallel.
    static bool GetClosestPointsInTimeOnLineSegments(float& t0, float& t1, const Vector3& a0,
                                                     const Vector3& b0, const Vector3& a1,
                                                     const Vector3& b1);

    // The two segments cross strictly inside both when seen along their common perpendicular.
    static bool IsIntersectedIn2DProjection(const Vector3& a0, const Vector3& b0, const Vector3& a1,
                                            const Vector3& b1);

    // Waiting time to the next event of a Poisson process with this rate.
    static float ExponentialDistributionInterval(float countPerUnitTime);
};

}  // namespace Parvo
