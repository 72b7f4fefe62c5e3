/*
 * Checks the geometry helpers at their boundaries, where a point on a line or a touching end
 * decides the answer, and the random interval by its average.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "parvo/MathUtility.h"

using Engine::Vector3;
using Parvo::MathUtility;

TEST(MathUtility, NearestTimeOnRay) {
    const Vector3 begin(1, 2, 3);
    const Vector3 direction(2, 0, 0);
    // The result counts lengths of the direction vector, not distance: the point is 3 units away,
    // the direction 2 long, so 1.5.
    EXPECT_FLOAT_EQ(MathUtility::GetNearestTimeRayToPoint(begin, direction, begin + 1.5f * direction), 1.5f);
    EXPECT_LT(MathUtility::GetNearestTimeRayToPoint(begin, direction, Vector3(-5, 7, 3)), 0.0f);
}

TEST(MathUtility, InFrontOfEdgeCountsTheEdgeLine) {
    // Edge along +x on a face whose normal is +y: the inner side is toward -z ... or +z by winding.
    const Vector3 a(0, 0, 0), b(1, 0, 0), n(0, 1, 0);
    // This comes to (0, 0, −1), so the inner side here is toward −z.
    const Vector3 inward = glm::cross(n, b - a);
    EXPECT_TRUE(MathUtility::IsInFrontOfEdge(Vector3(0.5f, 0, 0), a, b, n));
    EXPECT_TRUE(MathUtility::IsInFrontOfEdge(0.5f * (a + b) + inward, a, b, n));
    EXPECT_FALSE(MathUtility::IsInFrontOfEdge(0.5f * (a + b) - inward, a, b, n));
    EXPECT_TRUE(MathUtility::IsInFrontOfEdge(Vector3(3, 0, 0), a, inward));
}

TEST(MathUtility, SegmentCrossingIsStrict) {
    const struct {
        const char* what;
        Vector3 a0, b0, a1, b1;
        bool crosses;
    } cases[] = {
        {"cross in the middle", {0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {0, 2, 0}, true},
        {"touch at an end point", {0, 0, 0}, {2, 0, 0}, {2, -1, 0}, {0, 2, 0}, false},
        {"parallel", {0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 0, 0}, false},
        {"miss beyond the end", {0, 0, 0}, {1, 0, 0}, {3, -1, 0}, {0, 2, 0}, false},
    };
    // Each segment is a start and a direction. The first case meets at x = 1, halfway along both,
    // although z differs; the second meets at the first segment's very end and does not count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MathUtility::IsIntersectedIn2DProjection(c.a0, c.b0, c.a1, c.b1), c.crosses);
    }
    // Starting from 7 shows that the failed call still writes both times.
    float t0 = 7, t1 = 7;
    EXPECT_FALSE(MathUtility::GetClosestPointsInTimeOnLineSegments(t0, t1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 0, 0}));
    EXPECT_EQ(t0, 0.0f);
    EXPECT_EQ(t1, 0.0f);
}

TEST(MathUtility, ExponentialIntervalAveragesTheInverseRate) {
    Engine::Random::InitState(12345);
    double sum = 0.0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        const float interval = MathUtility::ExponentialDistributionInterval(2.0f);
        ASSERT_GE(interval, 0.0f);
        sum += interval;
    }
    // The mean is 1 / 2 = 0.5; with 200000 draws its standard error is about 0.001, well inside
    // the tolerance.
    EXPECT_NEAR(sum / n, 0.5, 0.01);
}
