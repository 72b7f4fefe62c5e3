/*
 * Checks OutsideClipVolume, which takes a clip matrix and a box and tells whether the box lies
 * wholly outside the volume. The first test runs a table of boxes against one perspective and one
 * orthographic projection; the second multiplies a model matrix into the clip matrix and leaves
 * the box in its own coordinates.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/ClipCulling.h"

using namespace Engine;

namespace {

// OpenGL eye space looks down −z: a camera at the origin, 90° vertical field, square picture,
// near 1, far 100; and a light's box of −10…10 across, depth 0…50.
TEST(ClipCulling, KeepsWhatCanShowAndDropsWhatLiesBeyondAPlane) {
    const Matrix4x4 perspective = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);
    const Matrix4x4 ortho = glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, 0.0f, 50.0f);
    const struct {
        const char* what;
        const Matrix4x4& clip;
        // Centre, then half-size along each axis: x = -11.5 with half-size 2 reaches x = -9.5,
        // just inside the picture's edge, which is at x = -10 for depth 10.
        Bounds box;
        bool outside;
    } cases[] = {
        {"ahead", perspective, {{0, 0, -10}, {1, 1, 1}}, false},
        {"behind the eye", perspective, {{0, 0, 10}, {1, 1, 1}}, true},
        {"across the near plane", perspective, {{0, 0, -1}, {0.5f, 0.5f, 0.5f}}, false},
        {"around the eye", perspective, {{0, 0, 0}, {50, 50, 50}}, false},
        {"left", perspective, {{-30, 0, -10}, {1, 1, 1}}, true},
        {"right", perspective, {{30, 0, -10}, {1, 1, 1}}, true},
        {"below", perspective, {{0, -30, -10}, {1, 1, 1}}, true},
        {"above", perspective, {{0, 30, -10}, {1, 1, 1}}, true},
        {"beyond far", perspective, {{0, 0, -120}, {1, 1, 1}}, true},
        {"just reaching in from the side", perspective, {{-11.5f, 0, -10}, {2, 1, 1}}, false},
        {"in the light's box", ortho, {{9, -9, -49}, {2, 2, 2}}, false},
        {"toward the light", ortho, {{0, 0, 5}, {1, 1, 1}}, true},
        {"past the light's box", ortho, {{0, 12, -20}, {1, 1, 1}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(OutsideClipVolume(c.clip, c.box), c.outside) << c.what;
}

TEST(ClipCulling, TheModelMatrixPlacesTheBox) {
    const Matrix4x4 clip = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);
    // Half-size 0.5, so scaled by 20 around z = 5 it spans z = -5 to 15 and crosses the near plane
    // at z = -1.
    const Bounds unit{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    EXPECT_FALSE(OutsideClipVolume(clip * glm::translate(Matrix4x4(1.0f), {0, 0, -5}), unit));
    EXPECT_TRUE(OutsideClipVolume(clip * glm::translate(Matrix4x4(1.0f), {0, 0, 5}), unit));
    // Scaled up around a centre behind the eye, it reaches in front of it again.
    EXPECT_FALSE(OutsideClipVolume(clip * glm::scale(glm::translate(Matrix4x4(1.0f), {0, 0, 5}), Vector3(20.0f)), unit));
}

}  // namespace
