/*
 * Stateless vector formulas; the segment crossing test builds on the closest-point solution for
 * two lines.
 */
#include "parvo/MathUtility.h"

#include <cmath>

#include "engine/core/Random.h"

namespace Parvo {

float MathUtility::GetNearestTimeRayToPoint(const Vector3& lineBegin, const Vector3& direction,
                                            const Vector3& point) {
    // Projects the offset onto the direction; dividing by the squared length gives t in units of
    // `direction`, which need not be normalised.
    return glm::dot(point - lineBegin, direction) / glm::dot(direction, direction);
}

bool MathUtility::IsInFrontOfEdge(const Vector3& point, const Vector3& edgeBegin, const Vector3& edgeEnd,
                                  const Vector3& faceNormal) {
    // The cross product of face normal and edge points into the face.
    return glm::dot(point - edgeBegin, glm::cross(faceNormal, edgeEnd - edgeBegin)) >= 0.0f;
}

bool MathUtility::IsInFrontOfEdge(const Vector3& point, const Vector3& edgeBegin,
                                  const Vector3& edgeInwardNormal) {
    return glm::dot(point - edgeBegin, edgeInwardNormal) >= 0.0f;
}

bool MathUtility::GetClosestPointsInTimeOnLineSegments(float& t0, float& t1, const Vector3& a0,
                                                       const Vector3& b0, const Vector3& a1,
                                                       const Vector3& b1) {
    const Vector3 w = a0 - a1;
    const float c = glm::dot(b0, b0);
    const float e = glm::dot(b1, b1);
    const float f = glm::dot(b0, b1);
    // Determinant of the two equations that make the connecting line perpendicular to both
    // directions. It is zero for parallel lines and also when a direction is zero.
    const float g = c * e - f * f;
    if (g == 0.0f) {
        t0 = 0.0f;
        t1 = 0.0f;
        return false;
    }
    const float b1w = glm::dot(b1, w);
    const float b0w = glm::dot(b0, w);
    t0 = (f * b1w - e * b0w) / g;
    t1 = (c * b1w - f * b0w) / g;
    return true;
}

bool MathUtility::IsIntersectedIn2DProjection(const Vector3& a0, const Vector3& b0, const Vector3& a1,
                                              const Vector3& b1) {
    float t0 = 0.0f;
    float t1 = 0.0f;
    if (!GetClosestPointsInTimeOnLineSegments(t0, t1, a0, b0, a1, b1)) return false;
    // Strict bounds: segments that merely share an endpoint do not cross.
    return t0 > 0.0f && t0 < 1.0f && t1 > 0.0f && t1 < 1.0f;
}

float MathUtility::ExponentialDistributionInterval(float countPerUnitTime) {
    // Inverts the exponential distribution: a random value of 0.5 at rate 2 gives 0.693 / 2, about
    // 0.35.
    return -std::log(1.0f - Engine::Random::Value()) / countPerUnitTime;
}

}  // namespace Parvo
