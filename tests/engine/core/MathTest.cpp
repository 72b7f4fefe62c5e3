// The conventions every caller of the engine's math leans on: left-handed axes (x = up × forward),
// the designer's Euler order, shortest from-to rotations and the two small-vector thresholds.

#include <gtest/gtest.h>

#include "engine/core/Math.h"

using Engine::Quaternion;
using Engine::Vector3;
namespace Math = Engine::Math;

namespace {

void ExpectNear(const Vector3& got, const Vector3& want, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

}  // namespace

TEST(Math, LookRotationIsLeftHanded) {
    const struct {
        const char* what;
        Vector3 forward, up;
        Vector3 right, upImage, forwardImage;  // images of +x, +y, +z
    } cases[] = {
        {"identity", {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"facing +x: right is -z", {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {"facing -z: right is -x", {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"unnormalised, up off the perpendicular", {0, 0, 5}, {0, 2, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"up along forward picks another up", {0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"zero forward: identity", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Quaternion q = Math::LookRotation(c.forward, c.up);
        ExpectNear(q * Vector3(1, 0, 0), c.right);
        ExpectNear(q * Vector3(0, 1, 0), c.upImage);
        ExpectNear(q * Vector3(0, 0, 1), c.forwardImage);
    }
}

TEST(Math, EulerTurnsAboutZThenXThenY) {
    // Each pair of angles sends the vector somewhere else in any other order.
    const struct { Vector3 degrees, v, image; } cases[] = {
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // +x turns +z down
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // +y turns +z to the right
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // +z turns +x up
        {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},  // x before y
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // z before y
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},   // z before x
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees.x << ", " << c.degrees.y << ", " << c.degrees.z);
        ExpectNear(Math::Euler(c.degrees) * c.v, c.image);
    }
}

TEST(Math, FromToRotationIsTheShortestTurn) {
    const struct { const char* what; Vector3 from, to; float degrees; } cases[] = {
        {"quarter turn", {1, 0, 0}, {0, 0, 2}, 90},
        {"same direction", {0, 3, 0}, {0, 1, 0}, 0},
        {"opposite", {0, 0, 1}, {0, 0, -1}, 180},
        {"oblique", {1, 1, 0}, {0, 1, 1}, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Quaternion q = Math::FromToRotation(c.from, c.to);
        ExpectNear(q * glm::normalize(c.from), glm::normalize(c.to));
        EXPECT_NEAR(glm::degrees(glm::angle(q)), c.degrees, 1e-2f);
    }
    // Without a direction there is nothing to turn.
    const Quaternion none = Math::FromToRotation(Vector3(0.0f), Vector3(1, 0, 0));
    EXPECT_EQ(none, Math::Identity());
}

TEST(Math, SmallVectorThresholds) {
    // Length 1e-5 or less normalises to zero.
    const struct { Vector3 v, normalised; } lengths[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-5f, 0, 0}, {0, 0, 0}},
        {{0, -2e-5f, 0}, {0, -1, 0}},
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
    };
    for (const auto& c : lengths) {
        SCOPED_TRACE(c.v.x + c.v.y + c.v.z);
        ExpectNear(Math::Normalize(c.v), c.normalised, 1e-6f);
    }
    // Two points are one when the square of their difference is below 9.9999994e-11.
    const struct { float apart; bool same; } gaps[] = {
        {0.0f, true}, {9e-6f, true}, {1e-5f, false}, {1.1e-5f, false},
    };
    for (const auto& c : gaps) {
        SCOPED_TRACE(c.apart);
        EXPECT_EQ(Math::ApproxEqual(Vector3(0.0f), Vector3(c.apart, 0, 0)), c.same);
        EXPECT_EQ(Math::ApproxEqual(Vector3(0, 1, 0), Vector3(0, 1 + c.apart, 0)), c.same);
    }
}
